#pragma once

#include <optional>
#include <string>
#include <vector>

#include <quenfold/DataTables/ColumnOperators.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::test {

using Cells = std::vector<VxDataValue>;
inline constexpr std::nullopt_t missing = std::nullopt;

/// The reason that an invalid value carries.
std::string reasonOf(const auto& value) { return value.isValid() ? "(valid)" : value.error()->reason(); }

/// The cells of a column. The test fails if it is invalid.
inline Cells cellsOf(const VxUntypedColumn& column) {
  EXPECT_TRUE(column.isValid()) << column;
  return column.toArray();
}

/// A type of the application's that can be a cell.
struct Celsius {
  double degrees = 0;

  static constexpr auto dataValueType = VxDataValue::ValueType::double_;
  static std::optional<Celsius> from(const VxDataValue& cell) {
    return cell.doubleValue() ? std::optional(Celsius{*cell.doubleValue()}) : std::nullopt;
  }
  VxDataValue dataValue() const { return degrees; }
  friend bool operator==(const Celsius&, const Celsius&) = default;
};

}  // namespace quenfold::test
