// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a file, or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

// Where one cgroup hierarchy may set a limit for this process: its own
// cgroup and each parent up to the mount point, innermost first.
struct CgroupDirectories
{
    bool v2 = false;
    std::vector<std::string> directories;
};

// The hierarchies of /proc/self/cgroup (its text in cgroupFile) that can
// limit the v1 controller named (v2 can limit every controller), under the
// cgroup mount point root (/sys/fs/cgroup).
std::vector<CgroupDirectories> CgroupDirectoriesFor(const std::string& cgroupFile,
                                                    const std::string& root,
                                                    std::string_view v1Controller);
