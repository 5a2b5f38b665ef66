#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Support/Outcomes.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Tables/Conversion.hpp"
#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

using Names = std::vector<std::string>;

inline const Value none;
/// Two spellings of one text.
inline const Value composedE = "\u00e9";
inline const Value decomposedE = "e\u0301";

inline List cellsOf(const Column& column) {
  List cells;
  for (std::size_t row = 0; row < column.size(); ++row) cells.push_back(column[row]);
  return cells;
}

inline std::vector<List> rowsOf(const Table& table) {
  std::vector<List> rows;
  for (std::size_t row = 0; row < table.rowCount(); ++row) rows.push_back(table.row(row));
  return rows;
}

/// The cells as text, which unlike `==` tells 1 from 1.0 and one spelling from another.
inline std::string spelling(const List& cells) { return cellText(cells); }

/// Expects the message of each refused call to contain its text.
inline void expectRefusals(std::initializer_list<std::pair<const char*, std::function<void()>>> cases) {
  for (const auto& [text, call] : cases) EXPECT_THAT(test::messageOf<Error>(call), testing::HasSubstr(text));
}

}  // namespace quenfold::ulmoq
