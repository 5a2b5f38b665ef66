#include <algorithm>
#include <stdexcept>
#include <vector>

#include <Kembrik/Parallel.hpp>

#include "ProcessorQuota.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::kembrik {
namespace {

TEST(Parallel, BlocksCoverEachIndexOnceAndInnerLoopsRunAlone) {
  std::vector<int> visits(1003);
  parallelBlocks(visits.size(), 10, [&](std::size_t begin, std::size_t end) {
    EXPECT_EQ(threadCount(), 1u);
    parallelFor(end - begin, [&](std::size_t offset) { visits[begin + offset] += threadIndex() == 0; });
  });
  EXPECT_EQ(std::ranges::count(visits, 1), 1003);
}

TEST(Parallel, TheFirstFailureReachesTheCaller) {
  const auto failFrom17 = [](std::size_t index) {
    if (index >= 17) throw std::runtime_error(std::to_string(index));
  };
  for (int run = 0; run < 50; ++run) EXPECT_EQ(test::messageOf([&] { parallelFor(1000, failFrom17); }), "17");
}

TEST(Parallel, TheTightestQuotaOfAnyGroupAboveTheProcessHolds) {
  const test::TemporaryFolder unified;
  unified.write("proc/self/cgroup", "0::/outer/inner\n");
  unified.write("sys/fs/cgroup/outer/inner/cpu.max", "max 100000\n");
  EXPECT_EQ(processorQuota(unified.path()), std::nullopt);
  unified.write("sys/fs/cgroup/outer/cpu.max", "250000 100000\n");
  unified.write("sys/fs/cgroup/cpu.max", "800000 100000\n");
  EXPECT_EQ(processorQuota(unified.path()), 3u);

  const test::TemporaryFolder older;
  older.write("proc/self/cgroup", "5:memory:/job\n4:cpu,cpuacct:/job\n");
  older.write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "50000\n");
  older.write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(processorQuota(older.path()), 1u);
}

}  // namespace
}  // namespace quenfold::kembrik
