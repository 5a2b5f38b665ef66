#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <Kembrik/OperationQueue.hpp>
#include <Kembrik/Parallel.hpp>

#include "AddressSpace.hpp"
#include "IdleWorkers.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"
#include "TaskLimits.hpp"
#include "ThreadRoom.hpp"

namespace quenfold::kembrik {
namespace {

TEST(TaskLimits, TheTightestGroupAboveTheProcessBoundsItsTasks) {
  struct Case {
    const char* memberships;
    std::vector<std::pair<const char*, const char*>> files;
    std::optional<std::size_t> left;
  };
  for (const auto& [memberships, files, left] : std::vector<Case>{
           {"0::/outer/inner\n", {{"outer/inner/pids.max", "max\n"}, {"outer/inner/pids.current", "3\n"}}, {}},
           {"0::/outer/inner\n",
            {{"outer/inner/pids.max", "40\n"},
             {"outer/inner/pids.current", "12\n"},
             {"outer/pids.max", "20\n"},
             {"outer/pids.current", "15\n"}},
            5},
           {"0::/job\n", {{"job/pids.max", "8\n"}, {"job/pids.current", "9\n"}}, 0},  // over, as a group may be
           {"0::/job\n", {{"job/pids.max", "8\n"}}, 0},                               // no count: nothing left
           {"5:memory:/job\n3:pids:/job\n", {{"pids/job/pids.max", "100\n"}, {"pids/job/pids.current", "60\n"}}, 40},
           {"3:cpu,pids:/job\n", {{"cpu,pids/pids.max", "10\n"}, {"cpu,pids/pids.current", "4\n"}}, 6},
           {"5:memory:/job\n", {{"memory/job/pids.max", "10\n"}, {"memory/job/pids.current", "4\n"}}, {}},
       }) {
    const test::TemporaryFolder root;
    root.write("proc/self/cgroup", memberships);
    for (const auto& [name, contents] : files) root.write(std::string("sys/fs/cgroup/") + name, contents);
    EXPECT_EQ(groupTasksLeft(root.path() + "/"), left) << memberships << files.front().first;
  }
}

TEST(TaskLimits, TheTasksOfAUserAreTheThreadsOfEachProcessWhoseRealUserItIs) {
  const test::TemporaryFolder root;
  root.write("proc/7/status", "Name:\ta\nUid:\t1000\t1000\t1000\t1000\nThreads:\t5\n");
  root.write("proc/8/status", "Name:\tb\nUid:\t1000\t0\t0\t0\nThreads:\t2\n");  // set-user-id, same real user
  root.write("proc/9/status", "Name:\tc\nUid:\t0\t1000\t1000\t1000\nThreads:\t40\n");
  root.write("proc/self/status", "Name:\td\nUid:\t1000\t1000\t1000\t1000\nThreads:\t100\n");  // not a process
  root.write("proc/10/stat", "");                                                             // ended meanwhile
  EXPECT_EQ(tasksOfUser(1000, root.path() + "/"), 7u);
  EXPECT_EQ(tasksOfUser(0, root.path() + "/"), 40u);
  EXPECT_EQ(tasksOfUser(1000, root.path() + "/none/"), 0u);
}

/// Work through every road that starts threads: a loop of the library's, a third-party library's OpenMP loop under a
/// limit, the steps of work that follows the load, an operation queue and the sleeping team. Returns 0 if every piece
/// was done, and on no more threads than `most`.
int workOnEveryRoad(std::size_t most) {
  std::vector<int> visits(1000);
  std::atomic<std::size_t> largest = 0;
  parallelFor(visits.size(), [&](std::size_t index) {
    ++visits[index];
    largest = std::max<std::size_t>(largest, static_cast<std::size_t>(omp_get_num_threads()));
  });
  if (std::ranges::count(visits, 1) != 1000) return 10;
  {
    ThreadLimit limit(threadCount());
    for (int step = 0; step < 3; ++step) {
      int members = 0;
#pragma omp parallel reduction(+ : members)
      members += 1;
      if (members < 1) return 11;
      largest = std::max<std::size_t>(largest, static_cast<std::size_t>(members));
      static_cast<void>(limit.follow(threadCount()));
    }
  }
  std::atomic<int> blocks = 0;
  {
    KBOperationQueue queue;
    queue.setMaxConcurrentOperationCount(8);
    for (int block = 0; block < 8; ++block)
      queue.addOperationWithBlock([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++blocks;
      });
    queue.waitUntilAllOperationsAreFinished();
  }
  if (blocks != 8) return 12;
  followContention(true, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  followContention(false, 10);
  return largest <= most ? 0 : 13;
}

/// As an ordinary user, limits the user's processes to those there are and `more`, and works on every road. Where the
/// process may change its user, the user is one of its own, whose count no other process changes meanwhile.
int workUnderALimitOnTheUsersProcesses(std::size_t more) {
  const auto user = static_cast<uid_t>(60000 + ::getpid() % 5000);
  if (::getuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) return 1;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0) return 2;
  const rlim_t previous = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(tasksOfUser(static_cast<unsigned>(::getuid()))) + more;
  if (::setrlimit(RLIMIT_NPROC, &limit) != 0) return 3;
  const int status = workOnEveryRoad(more + 1);
  // The leak sanitizer starts a task of its own as the process ends.
  limit.rlim_cur = previous;
  ::setrlimit(RLIMIT_NPROC, &limit);
  return status;
}

TEST(ThreadRoom, UnderALimitOnTheUsersProcessesWorkRunsOnTheThreadsThatFit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process of one thread
  if (!testing::internal::InDeathTestChild() && threadCount() < 2) GTEST_SKIP() << "One thread is all there is.";
  // The user's other processes count too: the limit is set a few threads above all of them.
  for (const std::size_t more : {0, 1, 3})
    EXPECT_EXIT(std::exit(workUnderALimitOnTheUsersProcesses(more)), testing::ExitedWithCode(0), "")
        << more << " more threads";
}

/// The address space that the process takes now, in bytes.
std::size_t addressSpace() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// Limits the address space to leave room for `threads` threads of the library's by the measure of `threadsThatFit`.
bool leaveRoomFor(std::size_t threads) {
  const rlimit limit{addressSpace() + (2 * threads + 1) * bytesPerThread(), RLIM_INFINITY};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

/// Callers that have started and allocated go to work all at once, as a server's threads do, under a limit that leaves
/// room for a few threads: each starts teams through a third-party library's loops and the library's own.
int startTeamsAtOnce() {
  constexpr int callers = 32;
  std::latch ready(callers + 1), go(1);
  std::atomic<int> done = 0;
  std::vector<std::thread> threads;
  for (int caller = 0; caller < callers; ++caller)
    threads.emplace_back([&] {
      std::vector<int> visits(1000);
      ready.count_down();
      go.wait();
      for (int round = 0; round < 3; ++round) {
        {
          const ThreadLimit limit(threadCount());
#pragma omp parallel
          {
            const std::vector<char> scratch(4096);
            static_cast<void>(scratch);
          }
        }
        parallelFor(visits.size(), [&](std::size_t index) { ++visits[index]; });
      }
      if (std::ranges::count(visits, 3) == 1000) ++done;
    });
  ready.arrive_and_wait();
  // Room for a few threads in all, where each caller alone would start that many.
  if (!leaveRoomFor(std::min<std::size_t>(threadCount() - 1, 3))) return 1;
  go.count_down();
  for (std::thread& thread : threads) thread.join();
  return done == callers ? 0 : 2;
}

TEST(ThreadRoom, CallersThatStartTeamsAtOnceShareTheRoomOfTheAddressSpace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer reserves more than any limit leaves.";
  if (!testing::internal::InDeathTestChild() && threadCount() < 2) GTEST_SKIP() << "One thread is all there is.";
  EXPECT_EXIT(std::exit(startTeamsAtOnce()), testing::ExitedWithCode(0), "");
}

/// Under a limit that leaves room for one thread, runs blocks on a queue that may have eight, then allocates as much as
/// a thread may take.
int queueUnderALimit() {
  if (!leaveRoomFor(1)) return 1;
  std::mutex mutex;
  std::set<std::thread::id> ids;
  {
    KBOperationQueue queue;
    queue.setMaxConcurrentOperationCount(8);
    for (int block = 0; block < 8; ++block)
      queue.addOperationWithBlock([&] {
        const std::vector<char> scratch(1 << 20, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::scoped_lock lock(mutex);
        ids.insert(std::this_thread::get_id());
      });
    queue.waitUntilAllOperationsAreFinished();
  }
  if (ids.size() > 1) return 2;
  try {
    const std::vector<char> work(bytesPerThread(), 1);
  } catch (const std::bad_alloc&) {
    return 3;
  }
  return 0;
}

/// Under a limit that leaves room for a few threads, fewer than a sleeping team needs, asks for one and then starts a
/// team of that many: a sleeping team that would not be whole does not take their room.
int sleepersUnderALimit() {
  const std::size_t threads = std::min<std::size_t>(threadCount(), 3);
  if (!leaveRoomFor(threads)) return 1;
  followContention(true, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const ThreadLimit limit(threads);
  int members = 0;
#pragma omp parallel reduction(+ : members)
  members += 1;
  return std::cmp_equal(members, threads) ? 0 : 2;
}

TEST(ThreadRoom, TheLibrarysOwnThreadsTakeTheRoomAsTeamsDo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer reserves more than any limit leaves.";
  EXPECT_EXIT(std::exit(queueUnderALimit()), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(sleepersUnderALimit()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quenfold::kembrik
