#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <quenfold/DataTables/VxDataValue.hpp>

namespace quenfold {

/// A type of one's own that stands for users or items: it says which cell stands for a value.
template <class T>
concept _IdentifierSource = requires(const T& value) {
  { value.identifierValue() } -> std::convertible_to<VxDataValue>;
};

/// A user or an item of a recommender: a whole number, a text, or a value of an `_IdentifierSource` type. A list of
/// identifiers may mix them, as `{1, "two"}`; the recommender refuses those of another type than it was trained on.
class VxIdentifier {
 public:
  /// A whole number.
  template <_Integer Integer>
  VxIdentifier(Integer integer) : value_(static_cast<std::int64_t>(integer)) {}
  /// A text.
  VxIdentifier(std::string text) : value_(std::move(text)) {}
  /// A text.
  VxIdentifier(const char* text) : value_(std::string(text)) {}
  /// A text.
  VxIdentifier(std::string_view text) : value_(std::string(text)) {}
  /// A cell as it stands, as a table holds it.
  explicit VxIdentifier(VxDataValue cell) : value_(std::move(cell)) {}
  /// The cell that the value names.
  template <_IdentifierSource Source>
  VxIdentifier(const Source& source) : value_(source.identifierValue()) {}

  /// The cell that stands for the user or item.
  [[nodiscard]] const VxDataValue& identifierValue() const { return value_; }

 private:
  VxDataValue value_;
};

}  // namespace quenfold
