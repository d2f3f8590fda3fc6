// SPDX-License-Identifier: GPL-3.0-or-later
#include "AvailableMemory.h"

#include "ControlGroups.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// "MemAvailable:   22210968 kB"
std::optional<std::uint64_t> memAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    constexpr std::string_view key = "MemAvailable:";
    while (std::getline(meminfo, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::size_t i = key.size();
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::uint64_t kibibytes = 0;
        const auto [end, error] =
            std::from_chars(line.data() + i, line.data() + line.size(), kibibytes);
        if (error != std::errc() || std::string_view(end, line.data() + line.size()) != " kB" ||
            kibibytes > (UINT64_MAX >> 10))
            return std::nullopt;
        return kibibytes << 10;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "key value" lines of memory.stat.
std::uint64_t statValue(const std::string& stat, std::string_view key)
{
    std::size_t at = 0;
    while (at < stat.size()) {
        const std::size_t end = std::min(stat.find('\n', at), stat.size());
        const std::string_view line(stat.data() + at, end - at);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ' ')
            return parseNumber(line.substr(key.size() + 1)).value_or(0);
        at = end + 1;
    }
    return 0;
}

// Limits this high mean "no limit" (v1 writes a page-rounded 2^63 - 1).
constexpr std::uint64_t kNoLimit = 1ull << 62;

std::optional<std::uint64_t> headroomAt(const std::string& directory, bool v2)
{
    const auto limitText =
        ReadTextFile(directory + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    const auto usageText =
        ReadTextFile(directory + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (!limitText || !usageText)
        return std::nullopt;
    const auto limit = parseNumber(*limitText); // "max" does not parse: no limit
    const auto usage = parseNumber(*usageText);
    if (!limit || !usage || *limit >= kNoLimit)
        return std::nullopt;
    // Inactive page cache is given back before the kernel kills anything.
    const std::uint64_t reclaimable =
        statValue(ReadTextFile(directory + "/memory.stat").value_or(""),
                  v2 ? "inactive_file" : "total_inactive_file");
    const std::uint64_t used = *usage > reclaimable ? *usage - reclaimable : 0;
    return *limit > used ? *limit - used : 0;
}

std::optional<std::uint64_t> freePhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return std::nullopt;
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    return static_cast<std::uint64_t>(info.freeram) * unit;
}

} // namespace

std::optional<std::uint64_t> CgroupMemoryHeadroom(const std::string& cgroupFile,
                                                  const std::string& root)
{
    std::optional<std::uint64_t> smallest;
    for (const CgroupDirectories& hierarchy : CgroupDirectoriesFor(cgroupFile, root, "memory")) {
        for (const std::string& directory : hierarchy.directories) {
            if (const auto headroom = headroomAt(directory, hierarchy.v2))
                smallest = smallest ? std::min(*smallest, *headroom) : *headroom;
        }
    }
    return smallest;
}

std::uint64_t SystemAvailableMemory()
{
    std::uint64_t available = kFallbackAvailableMemory;
    if (const auto meminfo = memAvailable())
        available = *meminfo;
    else if (const auto free = freePhysicalMemory())
        available = *free;
    if (const auto cgroup =
            CgroupMemoryHeadroom(ReadTextFile("/proc/self/cgroup").value_or(""), "/sys/fs/cgroup"))
        available = std::min(available, *cgroup);
    return available;
}

std::uint64_t UsableSampleMemory(std::uint64_t available, std::uint64_t held)
{
    const std::uint64_t share = available / 8 * 7;
    return share > UINT64_MAX - held ? UINT64_MAX : share + held;
}
