// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Asks for transparent huge pages over the 2 MiB pages that lie wholly in
// [data, data + bytes), before they are first written: a large buffer then
// takes a five-hundredth of the page faults (which the first writes take one
// by one, on one thread if that is where they are). Nothing where the kernel
// has no such pages, or the buffer is smaller than one.
void AdviseHugePages(void* data, std::size_t bytes);
