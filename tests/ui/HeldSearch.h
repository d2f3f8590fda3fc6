// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"
#include "Search.h"
#include "SearchProgress.h"
#include "WorkRunner.h"

#include <atomic>
#include <chrono>
#include <thread>

// A search that keeps running until the test releases it or it is
// cancelled: the real sweep again and again, so that a cancel stops it where
// a long sweep would stop. It gives up by itself after a minute, so a test
// that never lets it go fails instead of hanging.
class HeldSearch
{
public:
    std::atomic<bool> released{false};
    std::atomic<bool> running{false};
    std::atomic<int> runs{0};

    SearchWork work()
    {
        return [this](CircuitState& state, SearchProgress& progress) {
            runs.fetch_add(1);
            running.store(true);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            try {
                for (;;) {
                    SweepGeneratorReactance(state, &progress);
                    if (released.load() || progress.cancelRequested.load() ||
                        std::chrono::steady_clock::now() >= deadline)
                        break;
                    // A pause with the pass complete, so that a bar polled now
                    // and then sees samples done, and a loaded machine gets
                    // its cores back.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                FindMaximumPower(state);
            } catch (...) {
                running.store(false);
                throw;
            }
            running.store(false);
        };
    }
};
