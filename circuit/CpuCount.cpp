#include "CpuCount.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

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
    const auto text = readFile(directory + "/cpu.max");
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
    const auto quota = readFile(directory + "/cpu.cfs_quota_us");
    const auto period = readFile(directory + "/cpu.cfs_period_us");
    if (!quota || !period)
        return std::nullopt;
    const auto q = parseNumber(trimmed(*quota));
    const auto p = parseNumber(trimmed(*period));
    if (!q || !p)
        return std::nullopt;
    return cpusOf(*q, *p);
}

// "cpu" among the comma-separated controllers of a v1 line.
bool listsCpu(std::string_view controllers)
{
    std::size_t at = 0;
    while (at <= controllers.size()) {
        const std::size_t end = std::min(controllers.find(',', at), controllers.size());
        if (controllers.substr(at, end - at) == "cpu")
            return true;
        at = end + 1;
    }
    return false;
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
    auto consider = [&](const std::optional<int>& limit) {
        if (limit)
            smallest = smallest ? std::min(*smallest, *limit) : *limit;
    };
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
        if (!v2 && !listsCpu(controllers))
            continue;
        // v1 mounts the controller as cpu, or only as cpu,cpuacct.
        std::error_code error;
        const std::string v1Mount = std::filesystem::exists(root + "/cpu", error)
                                        ? root + "/cpu"
                                        : root + "/" + std::string(controllers);
        const std::string mount =
            v2 ? (readFile(root + "/unified/cgroup.controllers") ? root + "/unified" : root)
               : v1Mount;
        // The cgroup and each parent up to the mount point may set a quota.
        std::string path = line.substr(second + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        for (;;) {
            consider(v2 ? limitV2(mount + path) : limitV1(mount + path));
            if (path.empty())
                break;
            const std::size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash);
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
    static const int cpus =
        UsableCpuCount(affinityCount(), CgroupCpuLimit(readFile("/proc/self/cgroup").value_or(""),
                                                       "/sys/fs/cgroup"));
    return cpus;
}
