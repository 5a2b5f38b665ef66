/*
 * Makes reads fail through seccomp filters, in two independent ways. In the first, a filter traps
 * reads of two descriptors, each trapped call raises SIGSYS, and the handler either reports an
 * error or runs the read on a copy; static counters carry the choice from failWatchedReads to the
 * handler. This watch must be installed before the file is opened, since it goes by descriptor
 * number. In the second, the filter itself returns EIO for a long pread64, with no handler or
 * shared state.
 */
#include "Support/FailingReads.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace quenfold::test {

#if defined(__x86_64__)

namespace {

// Shared between ordinary code and the signal handler, hence volatile sig_atomic_t.
volatile std::sig_atomic_t failingError = 0;  // none while the reads are only watched
volatile std::sig_atomic_t soundReads = 0;    // the reads before the first that goes wrong
volatile std::sig_atomic_t readsSeen = 0;

/// A read of one of the two descriptors, stopped by the filter before the system ran it. It is failed, or run on a
/// copy of its descriptor, which the filter lets through, and its result put where the system would put it.
void onRead(int, siginfo_t* info, void* raw) {
  const int saved = errno;
  greg_t* registers = static_cast<ucontext_t*>(raw)->uc_mcontext.gregs;
  const int seen = readsSeen;
  readsSeen = seen + 1;
  // With EINTR and soundReads 2, reads 0 and 1 run, 2 is interrupted, 3 runs, 4 is interrupted.
  // With another error, every read from number 2 on fails.
  const bool fails = failingError != 0 && seen >= soundReads && (failingError != EINTR || (seen - soundReads) % 2 == 0);
  if (fails) {
    // The saved registers are restored when the handler returns, so this becomes the call's
    // result: a negative error number, as the kernel itself gives it.
    registers[REG_RAX] = -failingError;
  } else {
    // A number from 500 up keeps the copy clear of the two watched ones. The copy shares the file
    // position, so a plain read still advances the original.
    const int copy = ::fcntl(static_cast<int>(registers[REG_RDI]), F_DUPFD_CLOEXEC, 500);
    const long result = copy < 0 ? -1
                                 : ::syscall(info->si_syscall, copy, registers[REG_RSI], registers[REG_RDX],
                                             registers[REG_R10], registers[REG_R8]);
    // errno is taken here, before close can change it; if no copy could be made, it holds the
    // error of fcntl.
    registers[REG_RAX] = result < 0 ? -errno : result;
    if (copy >= 0) ::close(copy);
  }
  errno = saved;
}

}  // namespace

bool watchReadsOfNextFile() {
  // The lowest free descriptor, which the next file that is opened gets.
  const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (next < 0) return false;
  ::close(next);

  // The handler must be in place before the filter, as an unhandled SIGSYS ends the process.
  // SA_SIGINFO gives it the saved registers that it rewrites.
  struct sigaction action{};
  action.sa_sigaction = &onRead;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;

  const auto descriptor = static_cast<unsigned>(next);
  // The jump counts are relative: each read call's number jumps to the load of args[0], and a
  // watched descriptor jumps to the final trap. Whoever adds or removes an instruction must
  // recount them.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_read, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pread64, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_readv, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_preadv, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_preadv2, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, descriptor, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, descriptor + 1, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
  };
  const sock_fprog filter{.len = static_cast<unsigned short>(std::size(program)), .filter = program};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

void failWatchedReads(int error, int afterReads) {
  // Set before failingError, so that a read arriving in between is not judged by an old threshold.
  // After 3 reads, an afterReads of 2 gives 5: reads 3 and 4 still run, and 5 fails.
  soundReads = readsSeen + afterReads;
  failingError = error;
}

#else

// The handler relies on x86-64 registers, so elsewhere watching is refused.
bool watchReadsOfNextFile() { return false; }
void failWatchedReads(int, int) {}

#endif

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t nativeArchitecture = 0;
#endif

}  // namespace

bool failReadsLongerThan(std::size_t bytes) {
  // The filter compares 32-bit words, so a larger limit could not be expressed in it.
  if (nativeArchitecture == 0 || bytes > UINT32_MAX) return false;
  // The count is the third argument; a read of 2^32 bytes or more is taken by its high half.
  const auto countAt = [](unsigned half) {
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t) + 4 * half);
  };
  // With a limit of 4096, a count of 4096 passes and 4097 gets EIO; any count whose high half is
  // not zero gets EIO before the low half is looked at.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pread64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, countAt(1)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, countAt(0)),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, static_cast<std::uint32_t>(bytes), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // TSYNC puts the filter on the threads that already run too. A positive result names a thread
  // that could not take it, so only 0 counts as success.
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

}  // namespace quenfold::test
