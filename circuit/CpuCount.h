// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// How many threads the search may keep busy: the CPUs of this process's
// affinity mask (taskset, container CPU sets), lowered by a CPU quota of its
// control group (v2 cpu.max, v1 cfs quota). At least 1. Read once.
int UsableCpuCount();

// The CPUs a CPU quota of the cgroup and its parents allows, rounded up:
// 150000/100000 allows 2. cgroupFile is the text of /proc/self/cgroup, root
// the mount point of the cgroup file systems (/sys/fs/cgroup). Empty when no
// quota is set or none can be read.
std::optional<int> CgroupCpuLimit(const std::string& cgroupFile, const std::string& root);

// The affinity count lowered by the quota, at least 1.
int UsableCpuCount(int affinityCount, const std::optional<int>& cgroupLimit);
