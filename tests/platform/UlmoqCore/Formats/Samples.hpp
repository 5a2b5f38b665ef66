/*
 * Gives the tests of table formats one table of difficult cells and a text form in which two
 * tables can be compared exactly.
 */
#pragma once

#include <limits>
#include <string>

#include "../Tables/Cells.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Values/JsonNotation.hpp"

namespace quenfold::ulmoq {

/// A whole table as text that shows every type and every bit: `{"a":[1,2.0]}`.
inline std::string spelled(const Table& table) {
  Dictionary columns;
  for (const std::string& name : table.names()) columns.set(name, cellsOf(table.column(name)));
  TextBuffer text;
  json::print(columns, json::Notation::exact, text);
  return fmt::to_string(text);
}

/// Every kind of cell, with the values that a format is most likely to get wrong.
inline Table awkwardTable() {
  using Limits = std::numeric_limits<double>;
  const Value array = NdArray({2, 2}, {1, 0.1, Limits::quiet_NaN(), -Limits::infinity()});
  // The keys 1 and "1" must stay two entries, and a list serves as a key as well.
  const Value nested = Dictionary{{1, List{2.0, none, "a\"\\\n"}}, {List{}, array}, {"1", Dictionary()}};
  // Every column has five cells, as they share one table; a new one needs five too. The names are
  // part of the test: one is empty, one looks like a number, one holds a comma, quotes and a line
  // break. Many texts look like something else, such as "nan", "[1]" or "NA", and must remain text
  // beside a true `none`.
  const std::initializer_list<std::pair<std::string, List>> columns{
      {"integers", {0, -1, none, INT64_MIN, INT64_MAX}},
      {"whole doubles", {1.0, -0.0, 1e15, 1e22, none}},
      {"doubles", {0.1 + 0.2, Limits::denorm_min(), Limits::max(), Limits::quiet_NaN(), -Limits::infinity()}},
      {"NA", {"NA", "", " ", none, "NA "}},
      {"1", {"1", "2.5", "nan", "+3", "\t1e5"}},
      {"a,\"b\"\n", {"a,b", "\"", "x\r\ny\n", "\r", "\uFEFF"}},
      {"\\", {"\\", "C:\\new\\", "\\\\\"", "\\[1]", "\\,"}},
      {"", {"[1]", "[]", none, "[\"\\\\\"]", "[2, 3]"}},
      {" unicode", {composedE, decomposedE, "[deleted]", "\U0001F600", "#"}},
      {"lists", {List{1, 2.0}, List{}, none, List{nested, "x"}, List{List{1}, List{}}}},
      {"nested lists", {List{List{1}, none}, none, List{List{}}, List{}, List{List{2, 3}}}},
      {"dictionaries", {nested, Dictionary(), none, Dictionary{{"a", none}}, Dictionary{{0.5, 1}}}},
      {"arrays", {array, none, NdArray({0, 3}, {}), NdArray({}, {}), NdArray({1}, {3})}},
      {"missing", {none, none, none, none, none}}};
  Table table;
  for (const auto& [name, cells] : columns) table.add(name, columnOf(cells));
  return table;
}

}  // namespace quenfold::ulmoq
