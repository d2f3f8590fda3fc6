// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// What running long work (a search, a file read, an export) shares with the
// thread that watches it: how far it is, and whether it should stop. Both
// sides may touch it at any time.
struct SearchProgress
{
    // Units finished so far (a search's sweep samples, 0 .. SampleCount + 1;
    // an export's rows); it only grows.
    std::atomic<std::int64_t> samplesDone{0};
    // Set by the watcher; the sweep stops soon after and throws SearchCancelled.
    std::atomic<bool> cancelRequested{false};
};

// Thrown by the sweep when it saw SearchProgress::cancelRequested. No result
// of the run may be shown; the arrays are partly written.
class SearchCancelled
{
};
