#include "Learners/TrainingData.hpp"

#include <algorithm>
#include <numeric>

#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq {
namespace {

inferra::Labels labelsOf(const Column& distinct) {
  if (distinct.type() == Type::integer)
    return inferra::Labels(std::vector(distinct.integers().begin(), distinct.integers().end()));
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < distinct.size(); ++row) texts.emplace_back(distinct.text(row));
  return inferra::Labels(texts);
}

}  // namespace

Table tableWithRows(const Parameters& arguments, std::string_view key) {
  Table table = arguments.get<Table>(key);
  if (table.rowCount() == 0) throw Error("The table has no rows.");
  return table;
}

Validation validationOf(const Parameters& arguments) {
  constexpr std::string_view key = "validation_data";
  if (!arguments.contains(key)) return {};
  if (arguments.at(key).holds<Value>() && arguments.get<Value>(key) == "auto") return {.isAutomatic = true};
  Table table = arguments.get<Table>(key);
  if (table.rowCount() == 0) return {};
  return {.table = std::move(table)};
}

Classes classesOf(const Column& column, std::string_view name, std::size_t fewest) {
  for (std::size_t row = 0; row < column.size(); ++row)
    if (column.isMissing(row)) throw Error("The label in row {} of column '{}' is missing.", row, name);
  if (column.type() != Type::integer && column.type() != Type::text)
    throw Error("The labels in column '{}' must be of type Int or String, not {}.", name, nameOf(column.type()));

  const Grouping grouping = groupingOf(column);
  if (grouping.groupCount() < fewest)
    throw Error("Column '{}' must hold at least {} different labels, but it holds {}.", name, fewest,
                grouping.groupCount());

  Rows firstRows(grouping.firstRows.begin(), grouping.firstRows.end());
  std::ranges::sort(firstRows, [&](Row left, Row right) {
    return column.type() == Type::integer ? column.integers()[left] < column.integers()[right]
                                          : kembrik::canonicallyLess(column.text(left), column.text(right));
  });
  std::vector<std::uint32_t> classOfGroup(firstRows.size());
  for (std::uint32_t number = 0; number < firstRows.size(); ++number)
    classOfGroup[grouping.groupOfRow[firstRows[number]]] = number;

  Classes classes{.distinct = column.take(firstRows).compacted()};
  classes.labels = labelsOf(classes.distinct);
  classes.ofRow.reserve(column.size());
  for (Row group : grouping.groupOfRow) classes.ofRow.push_back(classOfGroup[group]);
  return classes;
}

}  // namespace quenfold::ulmoq
