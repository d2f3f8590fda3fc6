// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into the ui tests only under the thread sanitizer. oneTBB is not
// instrumented, so the sanitizer cannot see a task pass from one TBB thread
// to another and reports every parallel_for body as a race. There TBB runs
// its work on the calling thread; our own threads (the runner's worker, the
// search's workers) are still checked.
#include <tbb/global_control.h>

namespace {

const tbb::global_control oneTbbThread(tbb::global_control::max_allowed_parallelism, 1);

} // namespace
