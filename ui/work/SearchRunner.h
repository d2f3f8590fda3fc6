#pragma once

#include "SearchProgress.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <thread>

struct CircuitState;
class QProgressDialog;
struct ScannedColumns;
class QWidget;

// The sweep and the scan of one search, counting the samples in the record
// and stopping at a cancel; throws what they throw.
using SearchWork = std::function<void(CircuitState&, SearchProgress&)>;

// A runner's work unless it is given another: SweepGeneratorReactance, then
// FindMaximumPower.
void SweepAndScan(CircuitState& state, SearchProgress& progress);

// The window's work: the same, the scan also finding the plot's columns
// (their count in columns.requested) in its one pass over the powers.
void SweepScanAndFindColumns(CircuitState& state, SearchProgress& progress,
                             ScannedColumns& columns);

// Runs the work of a search on a worker thread while the GUI thread keeps
// painting. User input to the window is dropped until the work has ended;
// after about 0.4 s a progress dialog above the window counts the samples and
// offers "Annulla". The window still takes the window system's close, which
// cancels the search. Without a window there is neither lock nor dialog.
class SearchRunner final : public QObject
{
    Q_OBJECT

public:
    explicit SearchRunner(QWidget* window);
    ~SearchRunner() override;
    SearchRunner(const SearchRunner&) = delete;
    SearchRunner& operator=(const SearchRunner&) = delete;

    // Runs the work on the state and returns when it has ended, rethrowing
    // what it threw on this thread (ArithmeticFault, std::bad_alloc,
    // SearchCancelled). A cancel that comes after the sweep still ends in
    // SearchCancelled, so a cancelled search never shows a result.
    void run(CircuitState& state);

    // Asks a running search to stop; run() then throws SearchCancelled.
    // Nothing happens when no search runs.
    void cancel();

    // Tests put a slower work here; an empty one restores SweepAndScan.
    void setWork(SearchWork work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWindowInput(const QObject* receiver, const QEvent* event) const;

    QWidget* m_window;
    SearchWork m_work;
    SearchProgress m_progress;
    // The progress dialog while it is up.
    QPointer<QProgressDialog> m_dialog;
    std::jthread m_worker;
};
