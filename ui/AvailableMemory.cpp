#include "AvailableMemory.h"

#include <sys/sysinfo.h>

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

std::uint64_t SystemAvailableMemory()
{
    if (const auto available = memAvailable())
        return *available;
    if (const auto available = freePhysicalMemory())
        return *available;
    return kFallbackAvailableMemory;
}

std::uint64_t UsableSampleMemory(std::uint64_t available, std::uint64_t held)
{
    const std::uint64_t share = available / 8 * 7;
    return share > UINT64_MAX - held ? UINT64_MAX : share + held;
}
