#pragma once

#include <optional>
#include <string_view>

#include "Values/Numbers.hpp"
#include "Values/Value.hpp"

/// Values as JSON text.
namespace quenfold::ulmoq::json {

enum class Notation {
  /// JSON, which has no NaN, no keys but texts, and no arrays but nested lists.
  standard,
  /// JSON with what it lacks for any value to come back exactly: `NaN`, any value as a key, and `<shape, elements>`.
  exact
};

/// Appends `value` without any spaces.
void print(const Value& value, Notation notation, TextBuffer& output);
/// Appends `text` in quotes.
void printText(std::string_view text, TextBuffer& output);

/// Whether `text` starts as a list, a dictionary or an array does.
[[nodiscard]] inline bool opensContainer(std::string_view text) {
  return text.starts_with('[') || text.starts_with('{') || text.starts_with('<');
}

/// The list, dictionary or array that `text` spells in the exact notation, if it does and holds nothing else.
[[nodiscard]] std::optional<Value> containerFrom(std::string_view text);

}  // namespace quenfold::ulmoq::json
