/*
 * Reads the training table, the choice of validation data and the label classes from the arguments
 * of "train". The validation choice ends up as a table, a list of rows, "auto" or nothing, and
 * "auto" is settled here by a seeded split that tries to leave each class something to train on.
 * Labels become class numbers that index the distinct labels, and the column, the predictor's
 * labels and the numbers all have to keep the same order.
 */
#include "Learners/TrainingData.hpp"

#include "Metrics/RowLabels.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Tables/Sampling.hpp"

namespace quenfold::ulmoq {

inferra::Labels labelsOf(const Column& distinct) {
  if (distinct.type() == Type::integer)
    return inferra::Labels(std::vector(distinct.integers().begin(), distinct.integers().end()));
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < distinct.size(); ++row) texts.emplace_back(distinct.text(row));
  return inferra::Labels(texts);
}

Table tableWithRows(const Parameters& arguments, std::string_view key) {
  Table table = arguments.get<Table>(key);
  if (table.rowCount() == 0) throw Error("The table has no rows.");
  return table;
}

namespace {

Rows heldOutRows(const List& numbers, std::optional<std::size_t> dataRows) {
  // Without a row count the numbers cannot be checked, so even an empty list is refused.
  if (!dataRows) throw Error("The 'validation_data' must be a table or \"auto\", not a list of rows.");
  Rows rows;
  for (const Value& number : numbers) {
    // The order of the tests matters: the type comes first because `integer()` is read next, and
    // the sign comes before the cast, which would turn a negative number into a huge one.
    if (number.type() != Type::integer || number.integer() < 0 ||
        static_cast<std::uint64_t>(number.integer()) >= *dataRows)
      throw Error("Element {} of 'validation_data' is not the number of a row of a table of {} rows.", rows.size(),
                  *dataRows);
    const auto row = static_cast<Row>(number.integer());
    // Rows must rise strictly, so 2, 2 is refused as well as 3, 2. `rows.size()` is the index of
    // the current element, since each earlier one has added a row.
    if (!rows.empty() && row <= rows.back())
      throw Error("Element {} of 'validation_data' does not follow the row before it.", rows.size());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

Validation validationOf(const Parameters& arguments, std::optional<std::size_t> dataRows) {
  constexpr std::string_view key = "validation_data";
  if (!arguments.contains(key)) return {};
  // The kind of argument is tested before it is read, as the same key can also hold a table.
  if (arguments.at(key).holds<Value>() && arguments.get<Value>(key) == "auto") return {.isAutomatic = true};
  if (arguments.at(key).holds<Value>() && arguments.get<Value>(key).type() == Type::list) {
    Rows rows = heldOutRows(arguments.get<Value>(key).list(), dataRows);
    if (rows.empty()) return {};
    return {.rows = std::move(rows)};
  }
  Table table = arguments.get<Table>(key);
  if (table.rowCount() == 0) return {};
  return {.table = std::move(table)};
}

std::pair<Table, std::optional<Table>> trainingTablesOf(const Parameters& arguments,
                                                        std::optional<std::string_view> classColumn) {
  const Table data = tableWithRows(arguments);
  const Validation validation = validationOf(arguments);
  // 100 rows give a share of 0.1 and 1000 rows 0.05. Fewer than 50 give 0, and then "auto" trains
  // on everything and validates on nothing.
  const double share = validation.isAutomatic ? automaticShare(data.rowCount()) : 0;
  if (share == 0) return {data, validation.table};
  const Column* labels = classColumn ? data.find(*classColumn) : nullptr;
  // A missing or unsuitable class column does not fail here; the split is then made without regard
  // to classes.
  if (labels && labels->missingCount() == 0 && (labels->type() == Type::integer || labels->type() == Type::text)) {
    const Rows drawn = sampledRows(data.rowCount(), share, automaticSplitSeed);
    const RowLabels classes = rowLabelsOf(*labels);
    const Rows held = keepingEveryClass(drawn, classes.ofRow, classes.labels.size());
    // Nothing is left to hold out once each class has kept its row, so there is no validation
    // table.
    if (held.empty()) return {data, std::nullopt};
    // `held` is smaller than `drawn` when rows were given back to training. The search below needs
    // `held` in rising order.
    if (held.size() < drawn.size())
      return {data.take(
                  rowsWhere(data.rowCount(), [&](std::size_t row) { return !std::ranges::binary_search(held, row); })),
              data.take(held)};
  }
  const auto [heldOut, others] = randomSplit(data, share, automaticSplitSeed);
  return {others, heldOut};
}

Classes classesOf(const Column& column, std::string_view name, std::size_t fewest) {
  // Missing cells are looked for before the type, so a column with both problems is reported by
  // its row.
  for (std::size_t row = 0; row < column.size(); ++row)
    if (column.isMissing(row)) throw Error("The label in row {} of column '{}' is missing.", row, quotation(name));
  if (column.type() != Type::integer && column.type() != Type::text)
    throw Error("The labels in column '{}' must be of type Int or String, not {}.", quotation(name),
                nameOf(column.type()));

  RowLabels rows = rowLabelsOf(column);
  if (rows.labels.size() < fewest)
    throw Error("Column '{}' must hold at least {} different labels, but it holds {}.", quotation(name), fewest,
                rows.labels.size());
  // The labels "b", "a", "b" give the distinct column "a", "b" and the class numbers 1, 0, 1.
  const Column distinct = columnOf(rows.labels, column.type());
  return {distinct, labelsOf(distinct), std::move(rows.ofRow)};
}

}  // namespace quenfold::ulmoq
