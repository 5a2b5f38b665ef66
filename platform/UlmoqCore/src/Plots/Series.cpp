/*
 * Prepares columns for the charts: `Numbers` copies the cells out and finds their range, while
 * `Categories` ranks the distinct texts by frequency and gives each row the position of its text
 * in that ranking.
 */
#include "Plots/Series.hpp"

#include <algorithm>
#include <cmath>

#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq::plots {

Numbers::Numbers(const Column& column)
    : values(generated<double>(column.size(), [&](std::size_t row) { return column.number(row); })) {
  // `minmax` needs at least one value. Without any, the range stays at 0 to 0.
  if (values.empty()) return;
  const auto [least, greatest] = std::ranges::minmax(values);
  low = least;
  high = greatest;
  isWhole = std::ranges::all_of(values, [](double value) { return value == std::trunc(value); });
}

Categories::Categories(const Column& column, std::size_t most) {
  const Grouping grouping = groupingOf(column);
  std::vector<std::size_t> sizes(grouping.groupCount());
  for (const Row group : grouping.groupOfRow) ++sizes[group];
  Rows ranking = generated<Row>(sizes.size(), [](std::size_t group) { return group; });
  // The sort is stable, so texts of equal frequency keep the order of their groups.
  std::ranges::stable_sort(ranking, std::greater(), [&](Row group) { return sizes[group]; });

  // One place is kept for the others. With `most` at 15, 20 texts give 14 names and "(6 others)",
  // but exactly 15 are all named.
  const std::size_t named = sizes.size() > most ? most - 1 : sizes.size();
  // Each group starts out in the category after the named ones, and the loop moves the named
  // groups to their own.
  Rows ofGroup(sizes.size(), static_cast<Row>(named));
  for (Row rank = 0; rank < named; ++rank) {
    const std::string_view text = column.text(grouping.firstRows[ranking[rank]]);
    names.emplace_back(text.empty() ? "(empty)" : text);
    ofGroup[ranking[rank]] = rank;
  }
  if (named < sizes.size()) names.push_back("(" + countText(sizes.size() - named) + " others)");
  ofRow = generated<Row>(column.size(), [&](std::size_t row) { return ofGroup[grouping.groupOfRow[row]]; });
  counts.resize(names.size());
  for (const Row category : ofRow) ++counts[category];
}

}  // namespace quenfold::ulmoq::plots
