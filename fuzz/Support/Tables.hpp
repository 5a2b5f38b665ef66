#pragma once

#include <string>

#include "Tables/Table.hpp"
#include "Values/JsonNotation.hpp"

namespace quenfold::fuzz {

/// Every name and cell of a table, as text that is equal only if they are.
inline std::string spelled(const ulmoq::Table& table) {
  ulmoq::TextBuffer text;
  for (const std::string& name : table.names()) ulmoq::json::printText(name, text);
  for (std::size_t row = 0; row < table.rowCount(); ++row)
    for (const ulmoq::Value& cell : table.row(row)) {
      ulmoq::json::print(cell, ulmoq::json::Notation::exact, text);
      text.push_back('\n');
    }
  return fmt::to_string(text);
}

}  // namespace quenfold::fuzz
