#pragma once

#include <cstddef>

namespace quenfold::test {

/// Watches the reads of the next file that this process opens, which go as usual until `failWatchedReads`. Only the
/// descriptor that the file gets, and the next after it, where a copy of it lands, are watched, whatever function
/// reads them. Meant for a child process of `startChild`, as it lasts for the rest of the process. Returns false where
/// the system cannot watch them (on processors other than x86-64, or where filters of system calls are refused).
[[nodiscard]] bool watchReadsOfNextFile();

/// Makes the watched reads go wrong from the system's side after `afterReads` more, as on a disk that fails or a
/// network file system whose reads a signal interrupts: every one fails with `error`, but with `EINTR` every other
/// one is interrupted once, and reads when it is tried again.
void failWatchedReads(int error, int afterReads = 0);

/// Makes every later `pread` of more than `bytes` bytes by any thread of this process fail with EIO, as a disk that
/// cannot give its sectors back does, while shorter ones and every other call go on as before. It cannot be undone, so
/// it is for a child that `startChild` forked. Returns whether the system let the filter be installed.
[[nodiscard]] bool failReadsLongerThan(std::size_t bytes);

}  // namespace quenfold::test
