// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QString;
class QTableView;
class QWidget;

// The parts dialog's captions, values, fields and tables, each found by
// its objectName.

// A caption: plain text.
QLabel* NewLabel(const char* name, const QString& text, QWidget* parent);

// A value beside its caption, which labels it for a screen reader: reached
// by Tab after it, and selectable by mouse or keys, so it can be copied.
QLabel* NewValue(const char* name, QLabel* caption, QWidget* parent);

// Such a value's text, and its every digit (empty: none) as tooltip and as
// accessible description, which a screen reader reads where no tooltip shows.
void SetValue(QLabel* label, const QString& text, const QString& exact);

// A field named as its label, for a screen reader too.
QLineEdit* NewField(const char* name, const QString& label, const QString& placeholder,
                    QWidget* parent);

// A table of networks: read only, one whole row selected at a time, Tab
// leaving it, no row numbers, each column as wide as its contents.
QTableView* NewTable(const char* name, const QString& accessibleName, QAbstractItemModel* model,
                     QWidget* parent);

// The row selected in such a table, if any.
std::optional<std::size_t> SelectedRow(const QTableView* table);
