/*
 * Converts columns cell by cell, looks for numbers written with a decimal comma and spells values
 * as text. `converted` splits the rows into blocks, gives each its own builder and joins the
 * finished blocks in row order. Text becomes another type in two steps: `parsed` finds the value
 * it spells, which then converts like any other.
 */
#include "Tables/Conversion.hpp"

#include "Tables/ColumnBuilder.hpp"
#include "Values/Error.hpp"
#include "Values/JsonNotation.hpp"
#include "Values/Numbers.hpp"

// Each conversion of a value gives the undefined value if it fails.
namespace quenfold::ulmoq {
namespace {

/// The value that a text spells.
Value parsed(const std::string& text) {
  // Integers are tried first, so that 42 does not become a double and large ones keep all their
  // digits.
  if (std::int64_t integer; parseNumber(text, integer)) return integer;
  if (double real; parseNumber(text, real)) return real;
  return json::containerFrom(text).value_or(Value());
}

Value integerOf(double real) {
  // -2^63 fits an integer but 2^63 does not, hence the uneven bounds; NaN fails both. The cast
  // drops the fraction: 2.7 gives 2 and -2.7 gives -2.
  return real >= -0x1p63 && real < 0x1p63 ? Value(static_cast<std::int64_t>(real)) : Value();
}

Value arrayOf(const List& list) {
  // One element that is not a number fails the whole list; an empty list gives an array of length
  // 0.
  if (!std::ranges::all_of(list, &Value::isNumber)) return {};
  std::vector<double> numbers(list.size());
  std::ranges::transform(list, numbers.begin(), &Value::number);
  return NdArray({list.size()}, std::move(numbers));
}

Value convertedValue(const Value& value, Type type) {
  if (value.type() == type || value.isUndefined()) return value;
  if (type == Type::text) return cellText(value);
  switch (value.type()) {
    // With integer as the target, the text "2.7" is parsed to a real, comes back in here and gives
    // 2.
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
  // Starting with no rows of `type` gives the result its type even if there are no blocks.
  Column result = Column::missing(type, 0);
  for (const Column& block : blocks) result = result.appending(block);
  return result;
}

std::optional<std::string> decimalCommaExample(const Column& column) {
  // Most columns of texts hold no comma at all, which one glance over their bytes tells.
  if (column.type() != Type::text || column.pool().bytes().find(',') == std::string_view::npos) return std::nullopt;
  // The pool may hold texts that no cell uses, so the cells decide. "3", "1,5" and "2,25" give
  // "1,5"; an "abc" among them gives nothing, and so do whole numbers alone.
  std::optional<std::string> example;
  for (std::size_t row = 0; row < column.size(); ++row) {
    if (column.isMissing(row)) continue;
    const std::string_view text = column.text(row);
    std::int64_t whole = 0;
    if (parseNumber(text, whole)) continue;
    if (!isDecimalCommaNumber(text)) return std::nullopt;
    if (!example) example = text;
  }
  return example;
}

std::string cellText(const Value& value) {
  // Text returns as it is, without the quotes of JSON.
  if (value.type() == Type::text) return value.text();
  TextBuffer text;
  if (value.type() == Type::real)
    printNumber(value.real(), text);
  else
    json::print(value, json::Notation::exact, text);
  return fmt::to_string(text);
}

}  // namespace quenfold::ulmoq
