// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkRunner.h"

#include "CircuitState.h"
#include "Search.h"
#include "SweepDecimation.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <system_error>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Work that ends within this keeps the click as it always was: no event
// is handled before it returns.
constexpr auto kQuickSearch = 20ms;
// How often the GUI thread moves the bar of the dialog.
constexpr int kPollMilliseconds = 10;
constexpr qint64 kDialogDelayMilliseconds = 400;
// The bar counts samples while they fit in its steps; beyond, one step
// stands for a share of them.
constexpr std::int64_t kMaxBarSteps = 100000;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

int barSteps(std::int64_t samples)
{
    return static_cast<int>(std::clamp<std::int64_t>(samples, 1, kMaxBarSteps));
}

int barValue(std::int64_t done, std::int64_t samples, int steps)
{
    if (samples <= 0)
        return 0;
    return static_cast<int>(std::clamp<std::int64_t>(done, 0, samples) * steps / samples);
}

std::unique_ptr<QProgressDialog> makeProgressDialog(QWidget* window, const LongWork& work,
                                                    int steps)
{
    auto dialog = std::make_unique<QProgressDialog>(work.dialogText, QStringLiteral("Annulla"), 0,
                                                    steps, window);
    dialog->setObjectName(work.dialogName);
    dialog->setWindowTitle(QStringLiteral("Trevalo1"));
    // Modal to the window by the runner's filter, not by Qt: Qt drops the
    // window system's close of a window that a modal one blocks, and the
    // title bar's close button must still end a search. As a child with the
    // dialog's flags it stays above the window.
    dialog->setWindowModality(Qt::NonModal);
    // The runner closes it; a full bar must not reset or hide it on its own.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    return dialog;
}

} // namespace

void SweepAndScan(CircuitState& state, SearchProgress& progress)
{
    SweepAndFindMaximumPower(state, &progress);
}

void SweepScanAndFindColumns(CircuitState& state, SearchProgress& progress, ScannedColumns& columns)
{
    columns.columns.clear();
    SweepAndFindMaximumPowerAndColumns(state, &progress, columns.requested, columns.columns);
}

WorkRunner::WorkRunner(QWidget* window) : m_window(window), m_work(SweepAndScan) {}

WorkRunner::~WorkRunner()
{
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void WorkRunner::setSearchWork(SearchWork work)
{
    m_work = work ? std::move(work) : SearchWork(SweepAndScan);
}

void WorkRunner::cancel()
{
    m_progress.cancelRequested.store(true, std::memory_order_relaxed);
}

void WorkRunner::run(CircuitState& state)
{
    run(LongWork{QStringLiteral("SearchProgressDialog"),
                 QStringLiteral("Ricerca della potenza massima in corso…"),
                 std::int64_t{state.SampleCount} + 1,
                 [&state, search = m_work](SearchProgress& progress) { search(state, progress); }});
}

void WorkRunner::run(const LongWork& longWork)
{
    QElapsedTimer clock;
    clock.start();
    m_progress.samplesDone.store(0, std::memory_order_relaxed);
    m_progress.cancelRequested.store(false, std::memory_order_relaxed);
    const std::int64_t samples = longWork.units;

    // The future carries the worker's exception back to this thread.
    std::promise<void> ended;
    std::future<void> result = ended.get_future();
    // The worker wakes this thread as it ends, so that the results wait for
    // no poll. Whether there is a loop to wake is settled here, not there.
    const bool wake = QCoreApplication::instance() != nullptr;
    auto work = [&ended, this, &longWork, wake] {
        try {
            longWork.work(m_progress);
            if (m_progress.cancelRequested.load(std::memory_order_relaxed))
                throw SearchCancelled{};
            ended.set_value();
        } catch (...) {
            ended.set_exception(std::current_exception());
        }
        // By name, so that Qt makes the event it posts: a call object made
        // here would cross to the GUI thread under locks the thread
        // sanitizer cannot see.
        if (wake)
            QMetaObject::invokeMethod(this, "onWorkEnded", Qt::QueuedConnection);
    };
    try {
        m_worker = std::jthread(work);
    } catch (const std::system_error&) {
        work(); // no thread to be had: the click blocks as it used to
    }

    if (result.wait_for(kQuickSearch) != std::future_status::ready &&
        QCoreApplication::instance()) {
        QEventLoop loop;
        std::unique_ptr<QProgressDialog> dialog;
        const int steps = barSteps(samples);
        const auto quitWhenEnded = [&result, &loop] {
            if (result.wait_for(0s) != std::future_status::ready)
                return false;
            loop.quit();
            return true;
        };
        // A wake posted by an earlier run finds this run's work, still going.
        m_onWorkEnded = quitWhenEnded;
        // Until the dialog is due this thread sleeps: the worker's end wakes
        // it. A thread woken every few milliseconds takes a core from the
        // work, and on a busy machine the work waits for the core again.
        const auto untilDialog = [&clock] {
            return static_cast<int>(
                std::max<qint64>(kDialogDelayMilliseconds - clock.elapsed(), 0));
        };
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        poll.setInterval(untilDialog());
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (quitWhenEnded())
                return;
            if (!dialog && untilDialog() > 0) {
                poll.setInterval(untilDialog());
                return;
            }
            if (!dialog) {
                poll.setInterval(kPollMilliseconds);
                dialog = makeProgressDialog(m_window, longWork, steps);
                m_dialog = dialog.get();
                QObject::connect(dialog.get(), &QProgressDialog::canceled, this,
                                 &WorkRunner::cancel);
                // Esc reaches reject() when the dialog's shortcut does not
                // fire; a hidden dialog must not leave the search running.
                QObject::connect(dialog.get(), &QDialog::rejected, this, &WorkRunner::cancel);
                dialog->show();
            }
            if (dialog && !dialog->wasCanceled())
                dialog->setValue(barValue(m_progress.samplesDone.load(std::memory_order_relaxed),
                                          samples, steps));
        });
        // Without a window there is no dialog to show.
        if (m_window) {
            QCoreApplication::instance()->installEventFilter(this);
            poll.start();
        }
        loop.exec();
        poll.stop();
        m_onWorkEnded = nullptr;
        // The loop also ends when the program quits; the worker must not
        // outlive the state it writes.
        if (result.wait_for(0s) != std::future_status::ready) {
            cancel();
            result.wait();
        }
        if (m_window)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    result.wait();
    if (m_worker.joinable())
        m_worker.join();
    result.get();
}

void WorkRunner::onWorkEnded()
{
    if (m_onWorkEnded)
        m_onWorkEnded();
}

bool WorkRunner::eventFilter(QObject* watched, QEvent* event)
{
    if (isWindowInput(watched, event))
        return true;
    // A click on the window gives the keyboard back to the dialog, as a
    // modal one would, so that Esc still cancels.
    if (event->type() == QEvent::WindowActivate && watched == m_window && m_dialog &&
        m_dialog->isVisible())
        QTimer::singleShot(0, m_dialog, [dialog = m_dialog] { dialog->activateWindow(); });
    return QObject::eventFilter(watched, event);
}

// Input for the window or any of its controls, whether it comes through the
// platform window or straight to a widget; the dialog's own input passes.
// A key shortcut goes to its action, which is no widget: it counts as the
// window's input when the action belongs to the window.
bool WorkRunner::isWindowInput(const QObject* receiver, const QEvent* event) const
{
    if (!isUserInput(event->type()))
        return false;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        return widget->window() == m_window;
    if (const auto* window = qobject_cast<const QWindow*>(receiver))
        return window == m_window->windowHandle();
    if (const auto* action = qobject_cast<const QAction*>(receiver)) {
        const QList<QObject*> owners = action->associatedObjects();
        return std::any_of(owners.begin(), owners.end(), [this](const QObject* owner) {
            const auto* widget = qobject_cast<const QWidget*>(owner);
            return widget && widget->window() == m_window;
        });
    }
    return false;
}
