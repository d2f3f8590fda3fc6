// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuCount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct CgroupCase
{
    std::string name;
    std::string cgroup;                                     // /proc/self/cgroup
    std::vector<std::pair<std::string, std::string>> files; // under a fake /sys/fs/cgroup
    std::optional<int> limit;
};

// Test names only, not the raw bytes, in failure messages.
void PrintTo(const CgroupCase& row, std::ostream* os)
{
    *os << row.name;
}

class CgroupCpu : public testing::TestWithParam<CgroupCase>
{
};

TEST_P(CgroupCpu, quota_rounded_up_to_whole_cpus)
{
    const CgroupCase& c = GetParam();
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("cgroup_" + c.name);
    std::filesystem::remove_all(root);
    for (const auto& [path, text] : c.files) {
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::filesystem::create_directories(root);
    EXPECT_EQ(CgroupCpuLimit(c.cgroup, root.string()), c.limit);
    std::filesystem::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CgroupCpu,
    testing::Values(
        CgroupCase{
            "v2_quota", "0::/user.slice/app\n", {{"user.slice/app/cpu.max", "150000 100000\n"}}, 2},
        CgroupCase{"v2_whole_cpus", "0::/a\n", {{"a/cpu.max", "400000 100000\n"}}, 4},
        CgroupCase{"v2_tighter_parent",
                   "0::/a/b\n",
                   {{"a/b/cpu.max", "max 100000\n"}, {"a/cpu.max", "50000 100000\n"}},
                   1},
        CgroupCase{"v2_no_quota", "0::/\n", {{"cpu.max", "max 100000\n"}}, std::nullopt},
        CgroupCase{
            "v2_under_unified",
            "0::/x\n",
            {{"unified/cgroup.controllers", "cpu\n"}, {"unified/x/cpu.max", "300000 100000\n"}},
            3},
        CgroupCase{"v1_quota",
                   "9:name=systemd:/\n3:cpu,cpuacct:/docker/x\n4:memory:/docker/x\n",
                   {{"cpu/docker/x/cpu.cfs_quota_us", "250000\n"},
                    {"cpu/docker/x/cpu.cfs_period_us", "100000\n"}},
                   3},
        CgroupCase{"v1_mounted_as_cpu_cpuacct_only",
                   "3:cpu,cpuacct:/x\n",
                   {{"cpu,cpuacct/x/cpu.cfs_quota_us", "100000\n"},
                    {"cpu,cpuacct/x/cpu.cfs_period_us", "100000\n"}},
                   1},
        CgroupCase{"v1_unlimited",
                   "3:cpu,cpuacct:/\n",
                   {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
                   std::nullopt},
        CgroupCase{"unreadable", "0::/gone\n", {}, std::nullopt},
        CgroupCase{"garbage", "\n::\nx\n0::x", {{"cpu.max", "abc 0\n"}}, std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST(UsableCpuCount, is_the_affinity_lowered_by_the_quota)
{
    EXPECT_EQ(UsableCpuCount(15, std::nullopt), 15);
    EXPECT_EQ(UsableCpuCount(15, 4), 4);
    EXPECT_EQ(UsableCpuCount(2, 8), 2);
    EXPECT_EQ(UsableCpuCount(0, std::nullopt), 1);
    EXPECT_EQ(UsableCpuCount(4, 0), 1);
}

TEST(UsableCpuCount, of_this_process_is_within_the_machine)
{
    EXPECT_GE(UsableCpuCount(), 1);
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware != 0) {
        EXPECT_LE(UsableCpuCount(), static_cast<int>(hardware));
    }
}

} // namespace
