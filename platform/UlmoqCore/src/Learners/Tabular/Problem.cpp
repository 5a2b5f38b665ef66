#include "Learners/Tabular/Problem.hpp"

#include <algorithm>

#include "Learners/FeatureValues.hpp"
#include "Learners/TrainingData.hpp"
#include "Metrics/RegressionReport.hpp"
#include "Metrics/RowLabels.hpp"
#include "Tables/Sampling.hpp"

namespace quenfold::ulmoq {
namespace {

/// Every learner keeps a few numbers for each row and class. Beyond this many pairs, that is more than memory holds.
constexpr std::size_t mostRowsTimesClasses = std::size_t{1} << 29;
std::vector<std::string> featuresOf(Options& options, const Table& table, const std::string& target) {
  const auto isTarget = [&](const std::string& name) { return kembrik::canonicallyEqual(name, target); };
  auto features = options.find<std::vector<std::string>>("features");
  if (!features) std::erase_if(features.emplace(table.names()), isTarget);
  if (features->empty()) throw Error("There is no feature column to predict '{}' from.", quotation(target));
  if (std::ranges::any_of(*features, isTarget))
    throw Error("The target column '{}' cannot be a feature too.", quotation(target));
  return std::move(*features);
}

Table columnsOf(const Problem& problem, const Table& table) {
  Table columns = table.select(problem.features);
  columns.add(problem.target, table.column(problem.target));
  return columns;
}

void readClasses(Problem& problem) {
  const Column& column = problem.training.table.column(problem.target);
  Classes classes = classesOf(column, problem.target);
  if (classes.count() * column.size() > mostRowsTimesClasses)
    throw Error("Column '{}' holds {} different labels, which is too many for a classifier on {} rows.",
                quotation(problem.target), classes.count(), column.size());
  problem.labels = std::move(classes.labels);
  problem.training.classes = std::move(classes.ofRow);
}

std::vector<double> numbersOf(const Table& table, const std::string& target) {
  return inColumn(target, [&] { return targetsOf(table.column(target)); });
}

Examples validationExamples(const Problem& problem, const Table& table) {
  try {
    Examples examples{columnsOf(problem, table)};
    if (problem.isClassification())
      examples.classes = inColumn(
          problem.target, [&] { return rowLabelsOf(table.column(problem.target), cellsOf(problem.labels)).ofRow; });
    else
      examples.numbers = numbersOf(table, problem.target);
    return examples;
  } catch (const Error& error) {
    throw Error("The validation data cannot be used. {}", error.marked());
  }
}

void holdOut(Problem& problem) {
  const std::size_t count = problem.training.table.rowCount();
  const Rows held = sampledRows(count, automaticShare(count), automaticSplitSeed);
  if (held.empty()) return;
  problem.validation = problem.training.take(held);
  problem.training =
      problem.training.take(rowsWhere(count, [&](std::size_t row) { return !std::ranges::binary_search(held, row); }));
}

template <class Element>
std::vector<Element> elementsAt(const std::vector<Element>& elements, std::span<const Row> rows) {
  std::vector<Element> taken;
  if (!elements.empty())
    for (const Row row : rows) taken.push_back(elements[row]);
  return taken;
}

}  // namespace

Examples Examples::take(std::span<const Row> rows) const {
  return {table.take(rows), elementsAt(classes, rows), elementsAt(numbers, rows)};
}

Problem problemOf(const Parameters& arguments, Options& options, Task task) {
  const Table table = tableWithRows(arguments);
  Problem problem{.target = arguments.get<std::string>("target")};
  problem.features = featuresOf(options, table, problem.target);
  problem.training.table = columnsOf(problem, table);
  if (task == Task::classification)
    readClasses(problem);
  else
    problem.training.numbers = numbersOf(table, problem.target);

  const Validation validation = validationOf(arguments);
  if (validation.table) problem.validation = validationExamples(problem, *validation.table);
  if (validation.isAutomatic) holdOut(problem);
  return problem;
}

}  // namespace quenfold::ulmoq
