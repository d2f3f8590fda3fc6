// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuCount.h"

#include "ControlGroups.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> parseNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> cpusOf(std::int64_t quota, std::int64_t period)
{
    if (quota <= 0 || period <= 0)
        return std::nullopt; // -1 (v1) or nonsense: no quota
    const std::int64_t cpus = (quota + period - 1) / period;
    return static_cast<int>(std::min<std::int64_t>(cpus, 1 << 20));
}

// v2: "max 100000" or "150000 100000".
std::optional<int> limitV2(const std::string& directory)
{
    const auto text = ReadTextFile(directory + "/cpu.max");
    if (!text)
        return std::nullopt;
    const std::string_view line = trimmed(*text);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const auto quota = parseNumber(line.substr(0, blank)); // "max" does not parse
    const auto period = parseNumber(line.substr(blank + 1));
    if (!quota || !period)
        return std::nullopt;
    return cpusOf(*quota, *period);
}

std::optional<int> limitV1(const std::string& directory)
{
    const auto quota = ReadTextFile(directory + "/cpu.cfs_quota_us");
    const auto period = ReadTextFile(directory + "/cpu.cfs_period_us");
    if (!quota || !period)
        return std::nullopt;
    const auto q = parseNumber(trimmed(*quota));
    const auto p = parseNumber(trimmed(*period));
    if (!q || !p)
        return std::nullopt;
    return cpusOf(*q, *p);
}

int affinityCount()
{
    // Masks larger than the default cpu_set_t, for machines with more than 1024 CPUs.
    for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 16); cpus *= 2) {
        const std::size_t bytes = (cpus + 63) / 64 * 8; // CPU_ALLOC_SIZE, without its casts
        std::vector<cpu_set_t> set(bytes / sizeof(cpu_set_t) + 1);
        if (sched_getaffinity(0, bytes, set.data()) == 0)
            return CPU_COUNT_S(bytes, set.data());
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

} // namespace

std::optional<int> CgroupCpuLimit(const std::string& cgroupFile, const std::string& root)
{
    std::optional<int> smallest;
    for (const CgroupDirectories& hierarchy : CgroupDirectoriesFor(cgroupFile, root, "cpu")) {
        for (const std::string& directory : hierarchy.directories) {
            const auto limit = hierarchy.v2 ? limitV2(directory) : limitV1(directory);
            if (limit)
                smallest = smallest ? std::min(*smallest, *limit) : *limit;
        }
    }
    return smallest;
}

int UsableCpuCount(int affinity, const std::optional<int>& cgroupLimit)
{
    int cpus = std::max(affinity, 1);
    if (cgroupLimit)
        cpus = std::min(cpus, *cgroupLimit);
    return std::max(cpus, 1);
}

int UsableCpuCount()
{
    static const int cpus = UsableCpuCount(
        affinityCount(),
        CgroupCpuLimit(ReadTextFile("/proc/self/cgroup").value_or(""), "/sys/fs/cgroup"));
    return cpus;
}
