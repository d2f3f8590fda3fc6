// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <optional>
#include <string>

// Bytes the system can still give without swapping: MemAvailable of
// /proc/meminfo. Where that cannot be read, the free physical memory
// (sysinfo, which counts no reclaimable cache and so is never more than
// MemAvailable); where neither can be read, kFallbackAvailableMemory.
// A memory limit of the control group the program runs in (a container, a
// systemd slice) lowers it: past that limit the kernel kills the process.
std::uint64_t SystemAvailableMemory();

// What the memory controller still lets this process take: the smallest
// limit - usage + inactive file cache over the cgroup and its parents, v2
// or v1. cgroupFile is the text of /proc/self/cgroup, root the mount point
// of the cgroup file systems (/sys/fs/cgroup). Empty when no limit is set
// or none can be read.
std::optional<std::uint64_t> CgroupMemoryHeadroom(const std::string& cgroupFile,
                                                  const std::string& root);

inline constexpr std::uint64_t kFallbackAvailableMemory = 256ull << 20;

// What the sample arrays of a search may take: 7/8 of the available memory
// (the rest stays for the window and everything else), plus what the arrays
// already hold, since those are reused or released before new ones are made.
// Linux overcommits, so a large allocation can succeed and the process be
// killed later when its pages are touched: the check comes before allocating.
std::uint64_t UsableSampleMemory(std::uint64_t available, std::uint64_t held);
