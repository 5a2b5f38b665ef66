#include "Tables/Conversion.hpp"

#include <charconv>
#include <cmath>

#include "Tables/ColumnBuilder.hpp"
#include "Values/Error.hpp"

// Each conversion of a value gives the undefined value if it fails.
namespace quenfold::ulmoq {
namespace {

/// The value that a text spells.
Value parsed(const std::string& text) {
  std::int64_t integer;
  double real;
  const char* end = text.data() + text.size();
  if (auto r = std::from_chars(text.data(), end, integer); r.ec == std::errc() && r.ptr == end) return integer;
  if (auto r = std::from_chars(text.data(), end, real); r.ec == std::errc() && r.ptr == end) return real;
  return {};
}

Value integerOf(double real) {
  return real >= -0x1p63 && real < 0x1p63 ? Value(static_cast<std::int64_t>(real)) : Value();
}

Value arrayOf(const List& list) {
  if (!std::ranges::all_of(list, &Value::isNumber)) return {};
  std::vector<double> numbers(list.size());
  std::ranges::transform(list, numbers.begin(), &Value::number);
  return NdArray({list.size()}, std::move(numbers));
}

Value convertedValue(const Value& value, Type type) {
  if (value.type() == type || value.isUndefined()) return value;
  if (type == Type::text) return cellText(value);
  switch (value.type()) {
    case Type::text: return convertedValue(parsed(value.text()), type);
    case Type::integer: return type == Type::real ? value.number() : Value();
    case Type::real: return type == Type::integer ? integerOf(value.real()) : Value();
    case Type::list: return type == Type::array ? arrayOf(value.list()) : Value();
    case Type::array:
      return type == Type::list ? List(value.array().elements().begin(), value.array().elements().end()) : Value();
    default: return {};
  }
}

}  // namespace

Column converted(const Column& column, Type type, OnFailure onFailure) {
  if (column.type() == type || (column.type() == Type::integer && type == Type::real)) return column.widened(type);
  std::vector<Column> blocks(kembrik::blockCount(column.size(), rowsPerBlock));
  kembrik::parallelBlocks(column.size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    ColumnBuilder builder(type);
    for (std::size_t row = begin; row < end; ++row) {
      const Value cell = column[row];
      const Value result = convertedValue(cell, type);
      if (result.isUndefined() && !cell.isUndefined() && onFailure == OnFailure::error)
        throw Error("The {} in row {} cannot be converted to type {}.", nameOf(cell.type()), row, nameOf(type));
      builder.append(result);
    }
    blocks[begin / rowsPerBlock] = std::move(builder).finish();
  });
  Column result = Column::missing(type, 0);
  for (const Column& block : blocks) result = result.appending(block);
  return result;
}

std::string cellText(const Value& value) {
  if (value.type() == Type::integer) return std::to_string(value.integer());
  if (value.type() == Type::real) return fmt::format("{}", value.real());
  return value.type() == Type::text ? value.text() : std::string(nameOf(value.type()));
}

}  // namespace quenfold::ulmoq
