// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SearchProgress.h"

#include <QObject>
#include <QPointer>

#include <QString>

#include <cstdint>
#include <functional>
#include <thread>

struct CircuitState;
class QProgressDialog;
struct ScannedColumns;
class QWidget;

// The sweep and the scan of one search, counting the samples in the record
// and stopping at a cancel; throws what they throw.
using SearchWork = std::function<void(CircuitState&, SearchProgress&)>;

// A runner's work unless it is given another: SweepGeneratorReactance with
// FindMaximumPower done in the sweep's own pass.
void SweepAndScan(CircuitState& state, SearchProgress& progress);

// The window's work: the same, the scan also finding the plot's columns
// (their count in columns.requested) as the sweep makes the powers.
void SweepScanAndFindColumns(CircuitState& state, SearchProgress& progress,
                             ScannedColumns& columns);

// Long work of the window (a search, a file read, an export): what the dialog says and
// how many units the work counts in SearchProgress::samplesDone.
struct LongWork
{
    QString dialogName;
    QString dialogText;
    std::int64_t units = 0;
    std::function<void(SearchProgress&)> work;
};

// Runs long work on a worker thread while the GUI thread keeps painting.
// User input to the window is dropped until the work has ended; after about
// 0.4 s a progress dialog above the window counts the units and offers
// "Annulla". The window still takes the window system's close, which
// cancels the work. Without a window there is neither lock nor dialog.
class WorkRunner final : public QObject
{
    Q_OBJECT

public:
    explicit WorkRunner(QWidget* window);
    ~WorkRunner() override;
    WorkRunner(const WorkRunner&) = delete;
    WorkRunner& operator=(const WorkRunner&) = delete;

    // Runs the work on the state and returns when it has ended, rethrowing
    // what it threw on this thread (ArithmeticFault, std::bad_alloc,
    // SearchCancelled). A cancel that comes after the sweep still ends in
    // SearchCancelled, so a cancelled search never shows a result.
    void run(CircuitState& state);

    // Any other long work, the same way: rethrows what it threw, and throws
    // SearchCancelled when a cancel came, even after the work had ended.
    void run(const LongWork& work);

    // Asks running work to stop; run() then throws SearchCancelled (or what
    // the work throws on a cancel). Nothing happens when nothing runs.
    void cancel();

    // The search's work; tests put a slower one here, an empty one restores
    // SweepAndScan.
    void setSearchWork(SearchWork work);

    // The window it keeps input from, or none.
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The worker has ended (or an earlier run's has): ends the wait if so.
    void onWorkEnded();

private:
    bool isWindowInput(const QObject* receiver, const QEvent* event) const;

    QWidget* m_window;
    SearchWork m_work;
    SearchProgress m_progress;
    // The progress dialog while it is up.
    QPointer<QProgressDialog> m_dialog;
    // While run() waits in its loop: quits it if the work has ended.
    std::function<bool()> m_onWorkEnded;
    std::jthread m_worker;
};
