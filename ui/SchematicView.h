#pragma once

#include <QFrame>
#include <QPixmap>

// The circuit schematic: the image at its natural size from the top-left
// of the area inside a 2-pixel sunken border, clipped to that area.
class SchematicView : public QFrame
{
    Q_OBJECT

public:
    explicit SchematicView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
};
