#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <omp.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <Kembrik/OperationQueue.hpp>
#include <Kembrik/Parallel.hpp>

#include "IdleProcessors.hpp"
#include "IdleWorkers.hpp"
#include "OwnThreads.hpp"
#include "ProcessorLoad.hpp"
#include "ProcessorQuota.hpp"
#include "Support/Child.hpp"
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
  unified.write("sys/fs/cgroup/outer/cpu.stat", "usage_usec 2500000\nuser_usec 2000000\n");
  EXPECT_EQ(groupUsage(tightestQuota(unified.path())->usage), 2.5);

  const test::TemporaryFolder older;
  older.write("proc/self/cgroup", "5:memory:/job\n4:cpu,cpuacct:/job\n");
  older.write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "50000\n");
  older.write("sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  older.write("sys/fs/cgroup/cpu,cpuacct/cpuacct.usage", "1500000000\n");
  EXPECT_EQ(processorQuota(older.path()), 1u);
  EXPECT_EQ(groupUsage(tightestQuota(older.path())->usage), 1.5);

  const test::TemporaryFolder apart;  // the two controllers in hierarchies of their own
  apart.write("proc/self/cgroup", "2:cpuacct:/job\n1:cpu:/job\n");
  apart.write("sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "200000\n");
  apart.write("sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n");
  apart.write("sys/fs/cgroup/cpuacct/job/cpuacct.usage", "7000000000\n");
  EXPECT_EQ(groupUsage(tightestQuota(apart.path())->usage), 7.0);
  EXPECT_EQ(groupUsage(apart.path() + "/sys/fs/cgroup/cpu/job/cpuacct.usage"), std::nullopt);
}

TEST(Parallel, BusyTimeIsReadForTheProcessorsOfTheSetAlone) {
  const test::TemporaryFolder proc;
  const std::string root = proc.path() + "/";
  EXPECT_EQ(busySeconds({0}, root), std::nullopt);
  // user nice system idle iowait irq softirq steal guest guest_nice, in ticks; guest time is within user time
  proc.write("proc/stat",
             "cpu  900 0 90 1000 10 0 0 0 0 0\n"
             "cpu0 100 0 10 500 5 0 0 0 50 0\n"
             "cpu1 200 5 20 300 5 3 2 10 0 0\n"
             "cpu7 600 0 60 200 0 0 0 0 0 0\n"
             "intr 12345 0 0\nctxt 999\n");
  const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  EXPECT_DOUBLE_EQ(*busySeconds({0}, root), 110 * tick);
  EXPECT_DOUBLE_EQ(*busySeconds({1, 7}, root), (240 + 660) * tick);
  EXPECT_EQ(busySeconds({2, 3}, root), std::nullopt);  // none of them is listed
  proc.write("proc/stat", "cpu0 100 0\n");
  EXPECT_EQ(busySeconds({0}, root), std::nullopt);
}

TEST(Parallel, RunnableThreadsAreReadFromTheSystemAndThisProcess) {
  const test::TemporaryFolder proc;
  const std::string root = proc.path() + "/";
  EXPECT_EQ(runnableThreads(root), std::nullopt);
  EXPECT_EQ(runnableAmong({100}, root), 0u);  // a thread whose state cannot be read
  proc.write("proc/loadavg", "7.52 3.10 1.20 11/467 12345\n");
  proc.write("proc/self/task/100/stat", "100 (trainer) R 1 100 100 0 -1");
  proc.write("proc/self/task/101/stat", "101 (a (strange) R name) R 1 100 100 0 -1");
  proc.write("proc/self/task/102/stat", "102 (waits) S 1 100 100 0 -1");
  proc.write("proc/self/task/103/stat", "103 (cut short)");
  EXPECT_EQ(runnableThreads(root), 11u);
  EXPECT_EQ(runnableAmong({100, 101, 102, 103, 104}, root), 2u);
  EXPECT_EQ(runnableAmong({102}, root), 0u);
  for (const char* wrong : {"0.00 0.00 0.00 none\n", "0.00 0.00\n", "0.00 0.00 0.00 3\n"}) {
    proc.write("proc/loadavg", wrong);
    EXPECT_EQ(runnableThreads(root), std::nullopt) << wrong;
  }
}

TEST(Parallel, IdleProcessorsAreThoseThatOnlyTheLibraryOrNothingKeepsBusy) {
  struct Case {
    LoadReading later;
    std::optional<double> quota;
    double idle;
  };
  const LoadReading earlier{.wall = 10, .busy = 100, .own = 5, .group = 50};
  // Over one second, on 8 processors.
  for (const auto& [later, quota, idle] : {
           Case{{.wall = 11, .busy = 100, .own = 5}, std::nullopt, 8},
           Case{{.wall = 11, .busy = 103, .own = 8}, std::nullopt, 8},          // the library's own threads kept 3 busy
           Case{{.wall = 11, .busy = 106, .own = 8}, std::nullopt, 5},          // and others 3
           Case{{.wall = 11, .busy = 120, .own = 5}, std::nullopt, 0},          // more load than processors
           Case{{.wall = 11, .busy = 101, .own = 8}, std::nullopt, 8},          // own threads that also ran elsewhere
           Case{{.wall = 11, .busy = 106, .own = 8, .group = 53}, 4.0, 4},      // the group's others use nothing
           Case{{.wall = 11, .busy = 106, .own = 8, .group = 54.5}, 4.0, 2.5},  // they use 1.5 of its 4
           Case{{.wall = 11, .busy = 106, .own = 8, .group = 60}, 4.0, 0},
           Case{{.wall = 10, .busy = 106, .own = 8}, std::nullopt, 8},  // no time between the readings
       })
    EXPECT_DOUBLE_EQ(idleProcessors(earlier, later, 8, quota), idle) << later.busy << " " << later.group.value_or(-1);
}

/// Spins until the calling thread has used `seconds` of processor time.
void spinFor(double seconds) {
  const auto used = [] {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
  };
  for (const double start = used(); used() - start < seconds;) {
  }
}

TEST(Parallel, TheLibrarysThreadsAreItsOwnAndACallersOtherThreadsAreNot) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // while the workers of earlier loops stop spinning
  const double before = own::processorSeconds();
  std::thread([] { spinFor(0.05); }).join();  // a caller's thread, not at work for the library
  const double afterOther = own::processorSeconds();
  EXPECT_LT(afterOther - before, 0.02);
  std::thread([] {
    const AtWork atWork;
    spinFor(0.05);
  }).join();
  const double afterCaller = own::processorSeconds();
  EXPECT_GE(afterCaller - afterOther, 0.05);
  {
    const ThreadLimit two(2);
    parallelFor(2, [](std::size_t) { spinFor(0.05); });
  }
  EXPECT_GE(own::processorSeconds() - afterCaller, 0.099);  // on one thread or two
}

TEST(Parallel, CallersAtWorkShareTheIdleProcessorsEvenly) {
  EXPECT_EQ(own::callers().count, 1u);  // the caller itself, not yet at work
  std::vector<std::size_t> places;
  std::mutex mutex;
  std::latch allAtWork(4);
  std::latch counted(4);
  std::latch done(1);
  std::vector<std::jthread> callers;
  for (int i = 0; i < 4; ++i)
    callers.emplace_back([&] {
      const AtWork atWork;
      const AtWork nested;  // counts once
      allAtWork.count_down();
      allAtWork.wait();
      const own::Callers seen = own::callers();
      {
        const std::scoped_lock lock(mutex);
        EXPECT_EQ(seen.count, 4u);
        places.push_back(seen.place);
      }
      counted.count_down();
      done.wait();
    });
  allAtWork.wait();
  EXPECT_EQ(own::callers().count, 5u);  // and this one, not at work
  counted.wait();
  done.count_down();
  callers.clear();
  std::ranges::sort(places);
  EXPECT_EQ(places, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(own::callers().count, 1u);
}

TEST(Parallel, ContendedProcessorsKeepATeamOfSleepingThreadsUntilTheyHaveBeenFreeForASecond) {
  // With more threads than processors, GOMP's workers spin only briefly before they sleep.
  const auto threads = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
  const auto soon = [](const auto& holds) {
    for (int wait = 0; wait < 500 && !holds(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holds();
  };
  const auto before = threads();
  const auto processors = omp_get_num_procs();
  followContention(true, 100);
  followContention(true, 100.1);  // kept already
  EXPECT_TRUE(soon([&] { return threads() == before + processors + 1; })) << threads() << " threads";
  followContention(false, 100.9);  // not yet free for a second
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(threads(), before + processors + 1);
  followContention(false, 101.2);
  EXPECT_TRUE(soon([&] { return threads() == before; })) << threads() << " threads";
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

TEST(Parallel, WhereTheLoadCannotBeReadTheProcessorsCountAsWantedByOthers) {
  const test::TemporaryFolder system;
  IdleProcessors unreadable(system.path() + "/");
  unreadable.prime();
  EXPECT_LE(unreadable.count(), static_cast<double>(teamProcessors().size()));
  EXPECT_FALSE(unreadable.knowsLoad());

  std::string stat;
  for (const std::size_t cpu : teamProcessors()) stat += "cpu" + std::to_string(cpu) + " 100 0 10 500 5 0 0 0 0 0\n";
  system.write("proc/stat", stat);
  IdleProcessors readable(system.path() + "/");
  readable.prime();
  EXPECT_EQ(readable.count(), static_cast<double>(teamProcessors().size()));  // nothing was busy between the readings
  EXPECT_TRUE(readable.knowsLoad());
}

TEST(Parallel, ACallersOwnTeamIsLoadOnceTheLibraryNoLongerUsesIt) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // while the workers of earlier loops stop spinning
  std::thread([] {
    {
      const AtWork atWork;  // a team of the library's, as a loop starts it
      const own::Thread* master = &own::self();
#pragma omp parallel num_threads(2)
      if (omp_get_thread_num() > 0) own::joinAsWorker(master);
    }
    static_cast<void>(own::processorSeconds());  // the library's work is summed
    const double before = own::processorSeconds();
#pragma omp parallel num_threads(2)  // the caller's own loop, on the same workers
    if (omp_get_thread_num() > 0) spinFor(0.05);
    EXPECT_LT(own::processorSeconds() - before, 0.02);
  }).join();
}

TEST(Parallel, AForkedChildLoopsAndSharesAsAFreshProcessWould) {
  {
    const ThreadLimit two(2);  // this thread's pool gets a worker, which stays behind in a child
#pragma omp parallel num_threads(2)
    spinFor(0.001);
  }
  // Callers at work as the process forks, and a thread that takes the registry's lock all along.
  std::latch atWork(3);
  std::latch done(1);
  std::atomic<bool> stop = false;
  std::vector<std::jthread> threads;
  for (int caller = 0; caller < 3; ++caller)
    threads.emplace_back([&] {
      const AtWork working;
      atWork.count_down();
      done.wait();
    });
  threads.emplace_back([&] {
    while (!stop) static_cast<void>(own::processorSeconds());
  });
  atWork.wait();
  const auto covered = [] {
    std::vector<int> visits(1000);
    parallelFor(visits.size(), [&](std::size_t index) { ++visits[index]; });
    return std::ranges::count(visits, 1) == 1000;
  };
  for (int fork = 0; fork < 10; ++fork) {
    const std::optional<int> status = test::statusOfChild(
        [&] {
          if (own::callers().count != 1) return 1;  // the parent's callers are not the child's
          if (!covered()) return 2;
          {
            const ThreadLimit limit;  // as a third-party library's loops run
            int members = 0;
#pragma omp parallel reduction(+ : members)
            members += 1;
            if (members < 1) return 3;
          }
          bool coveredOnOwnThread = false;
          std::thread([&] { coveredOnOwnThread = covered(); }).join();
          if (!coveredOnOwnThread) return 4;
          return own::processorSeconds() >= 0 ? 0 : 5;
        },
        30);
    EXPECT_EQ(status, 0) << "fork " << fork << (status ? "" : ": the child hangs or crashes");
  }
  stop = true;
  done.count_down();
}

/// Starts a team of two on the calling thread, as the library's loops do, whose worker OpenMP keeps in the thread's
/// pool for its next team.
void startLibraryTeam() {
  const AtWork atWork;
  const own::Thread* master = &own::self();
#pragma omp parallel num_threads(2)
  if (omp_get_thread_num() > 0) own::joinAsWorker(master);
}

/// Runs OpenMP's own loop of two threads and the library's loops, then does so again in a child of its own while
/// `generations` last. Returns 0 if every loop covered its indices and the library's had their teams.
int loopsInForkedChildren(std::size_t threads, int generations) {
  int members = 0;
#pragma omp parallel for num_threads(2) reduction(+ : members)
  for (int index = 0; index < 100; ++index) members += 1;
  if (members != 100) return 1;
  startLibraryTeam();  // whose worker, that of the loop before, the library now knows, and a fork waits for its end
  if (threadCount() != threads) return 2;
  std::vector<int> visits(1000);
  parallelFor(visits.size(), [&](std::size_t index) { ++visits[index]; });
  if (std::ranges::count(visits, 1) != 1000) return 3;
  if (generations == 0) return 0;
  return test::statusOfChild([&] { return loopsInForkedChildren(threads, generations - 1); }, 30).value_or(4);
}

TEST(Parallel, AForkedChildRunsTeamsOfItsOwnAfterTheLibrarysRanOnTheThreadThatForked) {
  startLibraryTeam();
  const int previous = omp_get_max_threads();
  omp_set_num_threads(previous + 1);  // the caller's setting, which the fork keeps
  const std::size_t threads = threadCount();
  const std::optional<int> status = test::statusOfChild([&] { return loopsInForkedChildren(threads, 1); }, 60);
  EXPECT_EQ(status, 0) << (status ? "" : "the child hangs or crashes");
  EXPECT_EQ(omp_get_max_threads(), previous + 1);
  int members = 0;
#pragma omp parallel num_threads(2) reduction(+ : members)
  members += 1;
  EXPECT_EQ(members, 2) << "the parent's own team after the fork";
  omp_set_num_threads(previous);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool reservesAddressSpace = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool reservesAddressSpace = true;
#else
constexpr bool reservesAddressSpace = false;
#endif
#else
constexpr bool reservesAddressSpace = false;
#endif

/// The address space that the process takes now, in bytes.
std::size_t addressSpace() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// Limits the address space to what the process takes now and 4 MB, less than a thread's stack, and works on as many
/// threads as it asks for: through a third-party library's OpenMP loop, a loop of the library's and an operation queue.
/// Exits with 0 if every piece of work was done, on one thread.
int workUnderALimit() {
  const rlimit limit{addressSpace() + (std::size_t{4} << 20), RLIM_INFINITY};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) return 1;
  {
    const ThreadLimit two(2);
    int members = 0;
#pragma omp parallel reduction(+ : members)
    members += 1;
    if (members != 1) return 2;
  }
  std::vector<int> visits(1000);
  parallelFor(visits.size(), [&](std::size_t index) { ++visits[index]; });
  if (std::ranges::count(visits, 1) != 1000) return 3;
  std::atomic<int> blocks = 0;
  {
    KBOperationQueue queue;
    for (int block = 0; block < 3; ++block) queue.addOperationWithBlock([&] { ++blocks; });
    queue.waitUntilAllOperationsAreFinished();
  }
  return blocks == 3 ? 0 : 4;
}

TEST(Parallel, UnderALimitOnTheAddressSpaceWorkRunsOnTheThreadsThatFit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose ended threads left no stacks to reuse
  if (reservesAddressSpace) GTEST_SKIP() << "The sanitizers reserve more address space than any limit leaves.";
  if (!testing::internal::InDeathTestChild() && threadCount() < 2) GTEST_SKIP() << "One thread is all there is.";
  EXPECT_EXIT(std::exit(workUnderALimit()), testing::ExitedWithCode(0), "");
}

/// The processors that the calling thread may use.
cpu_set_t ownProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  ::sched_getaffinity(0, sizeof set, &set);
  return set;
}

/// How many threads a team may have on `set`.
std::size_t processorsOf(const cpu_set_t& set) {
  return std::min<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&set)), processorQuota().value_or(CPU_SETSIZE));
}

/// The first `count` processors of `set`.
cpu_set_t firstOf(const cpu_set_t& set, std::size_t count) {
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && std::cmp_less(taken, count); ++cpu)
    if (CPU_ISSET(cpu, &set)) {
      CPU_SET(cpu, &some);
      ++taken;
    }
  return some;
}

/// Expects `check` to return 0 in a new process that starts on the first `cpus` processors of the calling thread's
/// set, without OMP_NUM_THREADS and with `environment`.
template <class Check>
void expectOnProcessors(std::size_t cpus, Check check, const char* variable = nullptr, const char* value = nullptr) {
  const cpu_set_t all = ownProcessors();
  const char* threads = std::getenv("OMP_NUM_THREADS");
  const std::string kept = threads ? threads : "";
  unsetenv("OMP_NUM_THREADS");
  if (variable) setenv(variable, value, 1);
  if (!testing::internal::InDeathTestChild()) {
    const cpu_set_t some = firstOf(all, cpus);
    ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
  }
  EXPECT_EXIT(std::exit(check()), testing::ExitedWithCode(0), "");
  ::sched_setaffinity(0, sizeof all, &all);
  if (threads) setenv("OMP_NUM_THREADS", kept.c_str(), 1);
  if (variable) unsetenv(variable);
}

TEST(Parallel, TeamsFollowTheProcessorsOfTheThreadsTheyRunOnAsTheyGrow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the program starts afresh, on the processors it is given
  if (!testing::internal::InDeathTestChild() && processorsOf(ownProcessors()) < 3)
    GTEST_SKIP() << "Too few processors.";
  // A first caller pinned to one processor, then one that may use a set that was two processors when the process began
  // and grows.
  expectOnProcessors(2, [] {
    std::size_t pinned = 0;
    std::thread([&] {
      const cpu_set_t one = firstOf(ownProcessors(), 1);
      ::sched_setaffinity(0, sizeof one, &one);
      pinned = threadCount();
    }).join();
    if (pinned != 1) return 1;
    if (threadCount() != 2) return 2;
    cpu_set_t every;
    CPU_ZERO(&every);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &every);
    ::sched_setaffinity(0, sizeof every, &every);  // as far as the control group lets it
    return processorsOf(ownProcessors()) > 2 && threadCount() == processorsOf(ownProcessors()) ? 0 : 3;
  });
  // OpenMP binds the first thread to one place; its teams still run on all of them.
  expectOnProcessors(
      3,
      [] {
        const cpu_set_t own = ownProcessors();
        if (CPU_COUNT(&own) != 1) return 0;  // this OpenMP does not bind
        cpu_set_t places;
        CPU_ZERO(&places);
        for (const std::size_t cpu : teamProcessors()) CPU_SET(cpu, &places);
        return CPU_COUNT(&places) == 3 && threadCount() == processorsOf(places) ? 0 : 1;
      },
      "OMP_PROC_BIND", "true");
}

TEST(Parallel, TheCallersLimitOnOpenMPsThreadsHoldsWheneverItWasSet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // OpenMP starts afresh, with its default from the processors
  if (!testing::internal::InDeathTestChild() && processorsOf(ownProcessors()) < 2)
    GTEST_SKIP() << "Too few processors.";
  for (const bool beforeFirstUse : {true, false})
    expectOnProcessors(2, [beforeFirstUse] {
      if (!beforeFirstUse && threadCount() != 2) return 1;
      omp_set_num_threads(1);
      if (threadCount() != 1) return 2;
      {
        const ThreadLimit limit;  // as a third-party library's loops run
        int members = 0;
#pragma omp parallel reduction(+ : members)
        members += 1;
        if (members != 1) return 3;
      }
      if (omp_get_max_threads() != 1) return 4;
      std::size_t elsewhere = 0;  // a thread that set nothing has OpenMP's default
      std::thread([&] { elsewhere = threadCount(); }).join();
      return elsewhere == 2 ? 0 : 5;
    });
}

}  // namespace
}  // namespace quenfold::kembrik
