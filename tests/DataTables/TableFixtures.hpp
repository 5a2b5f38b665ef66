#pragma once

#include <cstdint>

#include <quenfold/quenfold.hpp>

#include "Cells.hpp"

namespace quenfold::test {

/// Five rows with a missing cell in two of the columns.
inline VxDataTable sales() {
  return {{"region", {"north", "south", "north", missing, "south"}},
          {"units", {3, 1, 4, 1, missing}},
          {"price", {2.5, 8.0, 0.5, 4.0, 6.0}}};
}

/// One column "n" that counts the rows.
inline VxDataTable counting(std::int64_t rows) { return {{"n", VxUntypedColumn(Range(0, rows))}}; }

inline VxDataTable brokenTable() { return VxDataTable(QuenfoldError::io("broken")); }

/// Whether two tables are valid and have the same names and cells in the same order.
inline testing::AssertionResult same(const VxDataTable& actual, const VxDataTable& expected) {
  if (actual.isValid() && expected.isValid() && actual.columnNames() == expected.columnNames() &&
      actual.rows().toArray() == expected.rows().toArray())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got\n" << actual << "\nin place of\n" << expected;
}

}  // namespace quenfold::test
