#pragma once

#include <cstddef>

namespace quenfold::test {

/// Makes every later `pread` of more than `bytes` bytes by any thread of this process fail with EIO, as a disk that
/// cannot give its sectors back does, while shorter ones and every other call go on as before. It cannot be undone, so
/// it is for a child that `startChild` forked. Returns whether the system let the filter be installed.
[[nodiscard]] bool failReadsLongerThan(std::size_t bytes);

}  // namespace quenfold::test
