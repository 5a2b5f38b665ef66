#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace quenfold::ulmoq {

/// A name or path of the user's, or a text of another library, as a message quotes it: between the marks of
/// UlmoqCore/Types.h, so that the library that rewrites the core's words leaves it as it is.
struct Quoted {
  std::string_view text;
};

/// `text` between the marks, for a message of an `Error`. Marks that `text` itself holds are escaped.
[[nodiscard]] inline Quoted quotation(std::string_view text) { return {text}; }

/// A failure that a caller's input can cause. The message is a sentence that names the file, column, row or option.
///
/// The library rewrites messages before a user sees them, also inside longer words: "list" becomes "SequenceType" and
/// "float" becomes "Double". So use those two only as names of types, and never "listed" or "floating". What the
/// message quotes with `quotation` is not rewritten: every name of a column, table, file or folder that comes from the
/// user goes through it.
///
///     throw Error("Column '{}' has no elements to unpack.", quotation(name));
class Error : public std::runtime_error {
 public:
  template <class... Arguments>
  explicit Error(fmt::format_string<Arguments...> format, Arguments&&... arguments)
      : Error(Marked{fmt::format(format, std::forward<Arguments>(arguments)...)}) {}

  /// The message with its quotations between marks, as the C interface hands it out. `what()` has it without them.
  /// Give this, not `what()`, to an error that puts words before it.
  [[nodiscard]] const std::string& marked() const noexcept { return marked_; }

 private:
  struct Marked {
    std::string text;
  };
  explicit Error(Marked message);

  std::string marked_;
};

/// What `exception` says, as a message of the core: its marked text if it is an `Error`, and otherwise its text
/// quoted whole, since another library's words are not the core's.
[[nodiscard]] std::string reasonOf(const std::exception& exception);

/// `marked` without its marks: the quotations as they were given.
[[nodiscard]] std::string withoutMarks(std::string_view marked);

/// What `work` gives, where a failed allocation becomes the `Error` that says that memory ran out while `what` ("the
/// images' features were extracted"), so that a user learns which part of a training it could not finish. Every other
/// exception passes as it is.
template <class Work>
decltype(auto) whereMemoryRunsOut(std::string_view what, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    throw Error("Memory ran out while {}.", what);
  }
}

}  // namespace quenfold::ulmoq

template <>
struct fmt::formatter<quenfold::ulmoq::Quoted> : fmt::formatter<std::string_view> {
  format_context::iterator format(const quenfold::ulmoq::Quoted& quotation, format_context& context) const;
};
