#pragma once

#include <new>
#include <string>
#include <utility>

#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

/// What `work` gives, where a failed allocation becomes a `QuenfoldError` that says that memory ran out while `doing`
/// ("training a word tagger"). Every other exception passes as it is.
template <class Work>
decltype(auto) whereMemoryRunsOut(const std::string& doing, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    throw QuenfoldError::generic("Memory ran out while " + doing + ".");
  }
}

}  // namespace quenfold
