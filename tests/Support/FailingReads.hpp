#pragma once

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

}  // namespace quenfold::test
