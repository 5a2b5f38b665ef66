#pragma once

#include <memory>
#include <ranges>
#include <string_view>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// Collects cells into the typed buffers of a column.
class ColumnBuilder {
 public:
  /// A column of `type`, or of the first type that comes if that is undefined. Integers and doubles mix as doubles.
  explicit ColumnBuilder(Type type = Type::undefined);

  /// Throws `Error` if the value has no `commonType` with the cells before it.
  void append(const Value& value);
  /// The same for a well-formed text, without the copy that a value would need.
  void appendText(std::string_view text);

  [[nodiscard]] std::size_t size() const { return validity_.size(); }
  [[nodiscard]] Column finish() &&;

 private:
  /// A builder of keys or elements, which keep their types even where those differ.
  [[nodiscard]] static std::unique_ptr<ColumnBuilder> nested();

  /// Gets ready for a cell of `type`.
  void admit(Type type);
  void becomeMixed();
  /// Brings the buffer of the column's type up to its size, with missing cells.
  void pad();

  Type type_ = Type::undefined;
  bool mayMix_ = false;
  bool isMixed_ = false;
  RawVector<std::uint8_t> validity_;
  RawVector<std::int64_t> integers_;
  RawVector<double> reals_;
  RawVector<TextCode> codes_;
  TextCoder coder_;
  RawVector<std::uint64_t> offsets_;
  std::unique_ptr<ColumnBuilder> keys_;
  std::unique_ptr<ColumnBuilder> elements_;
  RawVector<Value> values_;
};

/// A column of anything that converts to values, by the rules of `ColumnBuilder`.
template <std::ranges::input_range Values = List>
[[nodiscard]] Column columnOf(Values&& values, Type type = Type::undefined) {
  ColumnBuilder builder(type);
  for (const auto& value : values) builder.append(value);
  return std::move(builder).finish();
}

}  // namespace quenfold::ulmoq
