#pragma once

#include <stdexcept>
#include <utility>

#include <fmt/core.h>

namespace quenfold::ulmoq {

/// A failure that a caller's input can cause. The message is a sentence that names the file, column, row or option.
///
/// The library rewrites messages before a user sees them, also inside longer words: "list" becomes "SequenceType" and
/// "float" becomes "Double". So use those two only as names of types, and never "listed" or "floating".
class Error : public std::runtime_error {
 public:
  template <class... Arguments>
  explicit Error(fmt::format_string<Arguments...> format, Arguments&&... arguments)
      : std::runtime_error(fmt::format(format, std::forward<Arguments>(arguments)...)) {}
};

}  // namespace quenfold::ulmoq
