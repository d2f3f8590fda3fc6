// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvExport.h"
#include "SearchProgress.h"

#include <atomic>
#include <chrono>
#include <thread>

// An export that waits before it writes until the test releases it or it is
// cancelled, then writes through WriteSamplesCsv as the real one does, so a
// cancel leaves the file as the real write leaves it. It gives up waiting
// after a minute, so a test that never lets it go fails instead of hanging.
class HeldExport
{
public:
    std::atomic<bool> released{false};
    std::atomic<bool> running{false};
    std::atomic<int> runs{0};

    CsvWriter writer()
    {
        return [this](const QString& path, const SampleColumns& samples,
                      SearchProgress* progress) {
            runs.fetch_add(1);
            running.store(true);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!released.load() && !progress->cancelRequested.load() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const CsvOutcome outcome = WriteSamplesCsv(path, samples, progress);
            running.store(false);
            return outcome;
        };
    }
};
