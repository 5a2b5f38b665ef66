#include "Learners/Tabular/Problem.hpp"

#include <algorithm>

#include "Learners/FeatureValues.hpp"
#include "Learners/Tabular/Encoding.hpp"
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

std::vector<double> numbersOf(const Table& table, const std::string& target) {
  return inColumn(target, [&] { return targetsOf(table.column(target)); });
}

/// Refuses the first target of the training table that cannot be used, by the number of its row in that table.
void requireUsableTargets(const Problem& problem, Task task) {
  const Table& table = problem.training.table;
  if (task == Task::classification)
    static_cast<void>(classesOf(table.column(problem.target), problem.target));
  else
    static_cast<void>(numbersOf(table, problem.target));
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

Examples validationExamples(const Problem& problem, const Table& table) {
  return aboutValidation([&] {
    Examples examples{columnsOf(problem, table)};
    if (problem.isClassification())
      examples.classes = inColumn(
          problem.target, [&] { return rowLabelsOf(table.column(problem.target), cellsOf(problem.labels)).ofRow; });
    else
      examples.numbers = numbersOf(table, problem.target);
    return examples;
  });
}

/// The rows below `count` that are not among `held`, which is in rising order.
Rows rowsBesides(std::size_t count, const Rows& held) {
  return rowsWhere(count, [&](std::size_t row) { return !std::ranges::binary_search(held, row); });
}

void holdOut(Problem& problem) {
  const std::size_t count = problem.training.table.rowCount();
  Rows held = sampledRows(count, automaticShare(count), automaticSplitSeed);
  if (problem.isClassification()) held = keepingEveryClass(held, problem.training.classes, problem.labels.size());
  if (held.empty()) return;
  problem.validation = problem.training.take(held);
  problem.training = problem.training.take(rowsBesides(count, held));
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
  const Validation validation = validationOf(arguments, table.rowCount());
  Problem problem{.target = arguments.get<std::string>("target")};
  problem.features = featuresOf(options, table, problem.target);
  problem.training.table = columnsOf(problem, table);
  // A message names the caller's row only while no row is held out. The targets of "auto" are read before that anyway;
  // a learner later fits its own encoding on the rows that are left.
  if (validation.rows) requireUsableTargets(problem, task);
  if (validation.isAutomatic || validation.rows) static_cast<void>(encodingFor(problem, Consumer::trees));

  std::optional<Table> heldOut = validation.table;
  if (validation.rows) {
    const Table whole = std::exchange(problem.training.table, {});
    const Rows& held = *validation.rows;
    problem.training.table = whole.take(rowsBesides(whole.rowCount(), held));
    heldOut = whole.take(held);
  }
  if (task == Task::classification)
    readClasses(problem);
  else
    problem.training.numbers = numbersOf(problem.training.table, problem.target);

  if (heldOut) problem.validation = validationExamples(problem, *heldOut);
  if (validation.isAutomatic) holdOut(problem);
  return problem;
}

}  // namespace quenfold::ulmoq
