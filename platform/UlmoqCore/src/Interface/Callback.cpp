/*
 * Builds a column by asking a function for one cell after another, and stops at the first cell
 * that does not fit the type.
 */
#include "Interface/Callback.hpp"

#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {

Column mappedColumn(Type type, std::size_t count, kembrik::FunctionRef<Value(std::size_t)> cellAt) {
  ColumnBuilder builder(type);
  for (std::size_t row = 0; row < count; ++row) {
    const Value cell = cellAt(row);
    // A real column takes the integer 3, but an integer column refuses 3.5. With `Type::undefined`
    // this test lets any cell through.
    const bool fits =
        cell.type() == type || cell.isUndefined() || type == Type::undefined || (type == Type::real && cell.isNumber());
    if (!fits)
      throw Error("The function gave a value of type {} for row {}, not one of type {}.", nameOf(cell.type()), row,
                  nameOf(type));
    builder.append(cell);
  }
  return std::move(builder).finish();
}

}  // namespace quenfold::ulmoq
