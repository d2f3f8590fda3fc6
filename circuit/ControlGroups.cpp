// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlGroups.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The controller among the comma-separated controllers of a v1 line.
bool lists(std::string_view controllers, std::string_view controller)
{
    std::size_t at = 0;
    while (at <= controllers.size()) {
        const std::size_t end = std::min(controllers.find(',', at), controllers.size());
        if (controllers.substr(at, end - at) == controller)
            return true;
        at = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::string> ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<CgroupDirectories> CgroupDirectoriesFor(const std::string& cgroupFile,
                                                    const std::string& root,
                                                    std::string_view v1Controller)
{
    std::vector<CgroupDirectories> hierarchies;
    // "0::/path" for v2, "N:cpu,cpuacct:/path" for v1.
    std::size_t at = 0;
    while (at < cgroupFile.size()) {
        const std::size_t end = std::min(cgroupFile.find('\n', at), cgroupFile.size());
        const std::string line = cgroupFile.substr(at, end - at);
        at = end + 1;
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        const bool v2 = controllers.empty();
        if (!v2 && !lists(controllers, v1Controller))
            continue;
        // v1 mounts a controller under its own name, or only under the joint
        // name of its line (cpu,cpuacct); v2 alone, or under "unified" beside v1.
        std::error_code error;
        const std::string own = root + "/" + std::string(v1Controller);
        const std::string mount =
            v2 ? (ReadTextFile(root + "/unified/cgroup.controllers") ? root + "/unified" : root)
               : (std::filesystem::exists(own, error) ? own
                                                      : root + "/" + std::string(controllers));
        CgroupDirectories hierarchy{v2, {}};
        std::string path = line.substr(second + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        for (;;) {
            hierarchy.directories.push_back(mount + path);
            if (path.empty())
                break;
            const std::size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        }
        hierarchies.push_back(std::move(hierarchy));
    }
    return hierarchies;
}
