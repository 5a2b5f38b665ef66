#include <algorithm>
#include <stdexcept>
#include <vector>

#include <omp.h>

#include <Kembrik/Parallel.hpp>

#include "ProcessorLoad.hpp"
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

TEST(Parallel, RunnableThreadsAreReadFromTheSystemAndThisProcess) {
  const test::TemporaryFolder proc;
  const std::string root = proc.path() + "/";
  EXPECT_EQ(runnableThreads(root), std::nullopt);
  EXPECT_EQ(ownRunnableThreads(root), 1u);  // the caller, when the process's threads cannot be read
  proc.write("proc/loadavg", "7.52 3.10 1.20 11/467 12345\n");
  proc.write("proc/self/task/100/stat", "100 (trainer) R 1 100 100 0 -1");
  proc.write("proc/self/task/101/stat", "101 (a (strange) R name) R 1 100 100 0 -1");
  proc.write("proc/self/task/102/stat", "102 (waits) S 1 100 100 0 -1");
  proc.write("proc/self/task/103/stat", "103 (cut short)");
  EXPECT_EQ(runnableThreads(root), 11u);
  EXPECT_EQ(ownRunnableThreads(root), 2u);
  for (const char* wrong : {"0.00 0.00 0.00 none\n", "0.00 0.00\n", "0.00 0.00 0.00 3\n"}) {
    proc.write("proc/loadavg", wrong);
    EXPECT_EQ(runnableThreads(root), std::nullopt) << wrong;
  }
}

TEST(Parallel, LoopsRunOnTheFreeThreadsAndTheirTeamsComeOutWhole) {
  EXPECT_GE(freeThreadCount(), 1u);
  EXPECT_LE(freeThreadCount(), threadCount());
  omp_set_dynamic(1);  // as OMP_DYNAMIC=true would
  {
    const ThreadLimit limit(2);
    EXPECT_EQ(omp_get_dynamic(), 0);
  }
  EXPECT_EQ(omp_get_dynamic(), 1);
  std::vector<std::size_t> seen(1000, threadCount());
  parallelFor(seen.size(), [&](std::size_t index) { seen[index] = threadIndex(); });
  EXPECT_TRUE(std::ranges::all_of(seen, [&](std::size_t index) { return index < threadCount(); }));
  EXPECT_EQ(omp_get_dynamic(), 1);
  omp_set_dynamic(0);
}

}  // namespace
}  // namespace quenfold::kembrik
