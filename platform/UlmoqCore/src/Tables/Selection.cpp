/*
 * Expresses nearly every choice of rows as a list of row numbers handed to `take`, or as a `slice`
 * where the rows are contiguous. Masks and missing cells become such lists through `rowsWhere`,
 * and distinct rows are the first rows of a grouping. Filling works the same way, by pointing
 * missing rows at one extra cell.
 */
#include "Tables/Selection.hpp"

#include "Tables/ColumnBuilder.hpp"
#include "Tables/Conversion.hpp"
#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq {
namespace {

template <class Number>
Rows nonzeroRows(std::span<const Number> numbers, std::span<const std::uint8_t> validity) {
  // An empty `validity` means that no cell is missing. A NaN differs from zero and so counts as
  // nonzero.
  if (validity.empty()) return rowsWhere(numbers.size(), [=](std::size_t row) { return numbers[row] != 0; });
  return rowsWhere(numbers.size(), [=](std::size_t row) { return validity[row] & (numbers[row] != 0); });
}

/// A column of the one `value`, as `type` if that loses nothing.
Column fillerFor(Type type, const Value& value) {
  const Column filler = columnOf({value});
  if (type == Type::undefined || type == value.type()) return filler;
  if (value.isNumber() && type == Type::real) return filler.widened(type);
  // The round trip decides: 2.0 becomes 2 and compares equal, while 2.5 does not survive and
  // throws below.
  if (value.isNumber() && type == Type::integer)
    if (const Column whole = converted(filler, type, OnFailure::missing); whole[0] == value) return whole;
  throw Error("A column of type {} cannot be filled with a value of type {}.", nameOf(type), nameOf(value.type()));
}

}  // namespace

Column integerRange(std::uint64_t start, std::uint64_t end) {
  // `end` is exclusive, and `start` equal to it gives an empty column.
  if (start > end || end > std::numeric_limits<std::int64_t>::max())
    throw Error("There is no range of Int values from {} up to {}.", start, end);
  return Column::ofIntegers(
      generated<std::int64_t>(checkedRowCount(end - start), [=](std::size_t row) { return start + row; }));
}

Column repeated(const Value& value, std::uint64_t count) {
  return columnOf({value}).take(filled<Row>(checkedRowCount(count), 0));
}

Column masked(const Column& column, const Column& mask) {
  if (mask.size() != column.size())
    throw Error("The mask has {} rows, but the column has {}.", mask.size(), column.size());
  switch (mask.type()) {
    case Type::integer: return column.take(nonzeroRows(mask.integers(), mask.validity()));
    case Type::real: return column.take(nonzeroRows(mask.reals(), mask.validity()));
    // Such a mask has only missing cells, so no row is kept.
    case Type::undefined: return column.take({});
    default: throw Error("A mask must hold numbers, not values of type {}.", nameOf(mask.type()));
  }
}

Column head(const Column& column, std::size_t count) { return column.slice(0, std::min(count, column.size())); }

Column tail(const Column& column, std::size_t count) {
  // Capping the count first keeps the unsigned subtraction from wrapping: 3 rows and a count of 5
  // give the slice from 0 to 3.
  return column.slice(column.size() - std::min(count, column.size()), column.size());
}

Table head(const Table& table, std::size_t count) { return table.slice(0, std::min(count, table.rowCount())); }

Table tail(const Table& table, std::size_t count) {
  return table.slice(table.rowCount() - std::min(count, table.rowCount()), table.rowCount());
}

Table strided(const Table& table, std::int64_t start, std::int64_t step, std::int64_t end) {
  if (step < 1) throw Error("The step of a slice must be at least 1, but is {}.", step);
  // `start` and `end` are known to be nonnegative after this, which the casts below rely on.
  if (start < 0 || start > end || std::cmp_greater(end, table.rowCount()))
    throw Error("The rows from {} up to {} are out of range for a table of {} rows.", start, end, table.rowCount());
  const Table part = table.slice(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
  if (step == 1) return part;
  const auto stride = static_cast<std::size_t>(step);
  // Rows 1 up to 6 with step 2 make a part of 5 rows; its 3 blocks give rows 0, 2, 4 of the part,
  // which are 1, 3, 5 of the table.
  return part.take(
      generated<Row>(kembrik::blockCount(part.rowCount(), stride), [=](std::size_t row) { return row * stride; }));
}

Column distinct(const Column& column) { return column.take(groupingOf(column).firstRows); }

Table distinct(const Table& table) { return table.take(groupingOf(table.columns(), table.rowCount()).firstRows); }

Table withoutMissing(const Table& table, std::span<const std::string> names, Lacking lacking) {
  const std::vector<Column> columns = names.empty() ? table.columns() : table.select(names).columns();
  return table.take(rowsWhere(table.rowCount(), [&](std::size_t row) {
    const auto lacks = [row](const Column& column) { return column.isMissing(row); };
    return lacking == Lacking::any ? std::ranges::none_of(columns, lacks) : !std::ranges::all_of(columns, lacks);
  }));
}

Column withoutMissing(const Column& column) {
  // The validity bytes serve as the numbers here, so the valid rows are the nonzero ones.
  return column.validity().empty() ? column : column.take(nonzeroRows(column.validity(), {}));
}

Column filledMissing(const Column& column, const Value& value) {
  if (value.isUndefined()) return column;
  const Column filler = fillerFor(column.type(), value);
  // The types are compared as well, so that a column of type `undefined` goes on to be filled.
  if (column.validity().empty() && column.type() == filler.type()) return column;
  // The filler is appended at index `column.size()`. Filling 1, missing, 3 with 0 takes rows 0, 3,
  // 2 of 1, missing, 3, 0.
  const auto source = [&](std::size_t row) { return column.isMissing(row) ? column.size() : row; };
  return column.appending(filler).take(generated<Row>(column.size(), source));
}

}  // namespace quenfold::ulmoq
