/*
 * Turns labels into class positions by way of groups: equal labels are grouped, each group gets a
 * position, and each row then looks up that of its group. Known labels keep their positions, so
 * rows labelled separately can be compared by position if the labels of one are passed as known to
 * the other. Comparisons of labels are thus needed only among the distinct ones.
 */
#include "Metrics/RowLabels.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <Inferra/LinearModel.hpp>
#include <Kembrik/Unicode.hpp>

#include "Tables/ColumnBuilder.hpp"
#include "Tables/Grouping.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

void requireLabels(const Column& labels, const List& known) {
  if (const auto missing = std::ranges::find(labels.validity(), 0); missing != labels.validity().end())
    throw Error("The label of row {} is missing.", missing - labels.validity().begin());
  // A column without rows is accepted whatever its type.
  if (labels.size() == 0) return;
  if (labels.type() != Type::integer && labels.type() != Type::text)
    throw Error("Labels must be of type Int or String, not {}.", nameOf(labels.type()));
  // Looking at the first known label is enough, as the list is all of one type.
  if (!known.empty() && known.front().type() != labels.type())
    throw Error("The labels are of type {}, but the classes of type {}.", nameOf(labels.type()),
                nameOf(known.front().type()));
}

/// The groups in the order of their labels.
std::vector<std::size_t> risingOrder(const Column& distinct) {
  std::vector<std::size_t> order(distinct.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts the groups' numbers rather than the labels, so that the result can index both `distinct`
  // and `classOfGroup`.
  std::ranges::sort(order, [&](std::size_t left, std::size_t right) {
    return distinct.type() == Type::text ? kembrik::canonicallyLess(distinct.text(left), distinct.text(right))
                                         : distinct.integers()[left] < distinct.integers()[right];
  });
  return order;
}

}  // namespace

Column RowLabels::column() const { return columnOf(labels).take(ofRow); }

RowLabels rowLabelsOf(const Column& labels, const List& known) {
  requireLabels(labels, known);
  const Grouping grouping = groupingOf(labels);
  const Column distinct = labels.take(grouping.firstRows);

  RowLabels classes{known, std::vector<std::uint32_t>(labels.size())};
  std::unordered_map<Value, std::uint32_t, ValueHash> positions;
  // `known` must be distinct: a repeat would not be inserted, and later labels would get positions
  // short of their places in `classes.labels`.
  for (const Value& label : known) positions.emplace(label, positions.size());
  std::vector<std::uint32_t> classOfGroup(distinct.size());
  for (const std::size_t group : risingOrder(distinct)) {
    // Inserts only labels that are not known. With "b" known and rows "c", "a", "b", the rising
    // order gives "a" 1, finds "b" at 0 and gives "c" 2, so the labels become "b", "a", "c".
    const auto [entry, isNew] = positions.emplace(distinct[group], classes.labels.size());
    if (isNew) classes.labels.push_back(entry->first);
    classOfGroup[group] = entry->second;
  }
  forEachRow(labels.size(), [&](std::size_t row) { classes.ofRow[row] = classOfGroup[grouping.groupOfRow[row]]; });
  return classes;
}

ClassPredictions ClassPredictions::mostProbable(List labels, std::vector<double> probabilities) {
  const std::size_t width = labels.size();
  // The number of rows follows from the matrix: 6 probabilities for 3 labels make 2 rows. Without
  // labels there are no rows, which avoids a division by zero.
  std::vector<std::uint32_t> chosen(width == 0 ? 0 : probabilities.size() / width);
  forEachRow(chosen.size(), [&](std::size_t row) {
    chosen[row] = static_cast<std::uint32_t>(inferra::positionOfLargest({&probabilities[row * width], width}));
  });
  return {{std::move(labels), std::move(chosen)}, std::move(probabilities)};
}

}  // namespace quenfold::ulmoq
