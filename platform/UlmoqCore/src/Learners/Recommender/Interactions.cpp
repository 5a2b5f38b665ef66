/*
 * Turns a table of users, items and perhaps ratings into numbered interactions that can be read by
 * user or by item. The columns are checked first, then identifiers are replaced by the numbers of
 * their groups and the rows are gathered by user. Repeated pairs are merged next, and the index by
 * item is built last, from the merged lists. Ratings are carried along only if a rating column was
 * named.
 */
#include "Learners/Recommender/Interactions.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <Inferra/ItemRecommender.hpp>
#include <Kembrik/Parallel.hpp>

#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq {
namespace {

std::size_t firstMissingRow(const Column& column) {
  // The column must have a missing cell, since nothing else ends the loop; callers check
  // `missingCount` first.
  std::size_t row = 0;
  while (!column.isMissing(row)) ++row;
  return row;
}

void requireRatings(const Column& column, std::string_view name) {
  if (column.size() > 0 && !column.isNumeric())
    throw Error("The ratings in column '{}' must be numbers, but they are of the type {}.", quotation(name),
                column.isMixed() ? "of several types" : nameOf(column.type()));
  if (column.missingCount() > 0)
    throw Error("Column '{}', row {}: the rating is missing.", quotation(name), firstMissingRow(column));
  // Only reals can hold NaN or infinity, so other numbers need no scan.
  if (column.type() != Type::real) return;
  const auto reals = column.reals();
  if (const auto found = std::ranges::find_if(reals, [](double rating) { return !std::isfinite(rating); });
      found != reals.end())
    throw Error("Column '{}', row {}: the rating is not a finite number.", quotation(name), found - reals.begin());
}

/// Each user's items in rising order, each once with the mean of its ratings, and no gaps between users.
void mergeRepeats(Interactions& interactions) {
  const std::size_t userCount = interactions.userCount();
  std::vector<std::uint64_t> kept(userCount);
  // Each user's merged items go back to the start of that user's own range, so threads never write
  // to the same places. What remains behind them is closed up below.
  kembrik::parallelFor(userCount, [&](std::size_t user) {
    const std::size_t begin = interactions.userOffsets[user], end = interactions.userOffsets[user + 1];
    std::vector<inferra::RatedItem> taken;
    taken.reserve(end - begin);
    for (std::size_t index = begin; index < end; ++index)
      taken.push_back({interactions.userItems[index], interactions.userRating(index)});
    const std::vector<inferra::RatedItem> merged = inferra::mergedHistory(taken);
    for (std::size_t place = 0; place < merged.size(); ++place) {
      interactions.userItems[begin + place] = merged[place].item;
      if (interactions.isRated) interactions.userRatings[begin + place] = merged[place].rating;
    }
    kept[user] = merged.size();
  });

  // One pass in user order closes the gaps. `target` never passes `begin`, so nothing is
  // overwritten before it is read. With the offsets 0, 3, 5 and two items kept for each user, the
  // second user's move from 3 and 4 to 2 and 3, and the offsets become 0, 2, 4.
  std::size_t target = 0;
  for (std::size_t user = 0; user < userCount; ++user) {
    const std::size_t begin = interactions.userOffsets[user];
    // The old offset was read just above, and the next user's is still untouched.
    interactions.userOffsets[user] = target;
    for (std::size_t index = begin; index < begin + kept[user]; ++index, ++target) {
      interactions.userItems[target] = interactions.userItems[index];
      if (interactions.isRated) interactions.userRatings[target] = interactions.userRatings[index];
    }
  }
  interactions.userOffsets[userCount] = target;
  interactions.userItems.resize(target);
  if (interactions.isRated) interactions.userRatings.resize(target);
}

/// The same interactions by item, with the users of each in rising order.
void indexByItem(Interactions& interactions) {
  const std::size_t itemCount = interactions.itemCount();
  interactions.itemOffsets.assign(itemCount + 1, 0);
  // Counted one place further on, so that the sums below become starting places: counts of 2, 1
  // and 3 give the offsets 0, 2, 3, 6. An item without interactions gets an empty range.
  for (const std::uint32_t item : interactions.userItems) ++interactions.itemOffsets[item + 1];
  std::partial_sum(interactions.itemOffsets.begin(), interactions.itemOffsets.end(), interactions.itemOffsets.begin());
  // The next free place of each item, in a copy because the offsets themselves must stay as they
  // are.
  std::vector<std::uint64_t> next(interactions.itemOffsets.begin(), interactions.itemOffsets.end() - 1);
  interactions.itemUsers.resize(interactions.count());
  if (interactions.isRated) interactions.itemRatings.resize(interactions.count());
  // Visiting the users in rising order is what leaves each item's users sorted.
  for (std::uint32_t user = 0; user < interactions.userCount(); ++user) {
    for (std::size_t index = interactions.userOffsets[user]; index < interactions.userOffsets[user + 1]; ++index) {
      const std::uint64_t place = next[interactions.userItems[index]]++;
      interactions.itemUsers[place] = user;
      if (interactions.isRated) interactions.itemRatings[place] = interactions.userRatings[index];
    }
  }
}

}  // namespace

void requireIdentifiers(const Column& column, std::string_view name, Type type) {
  // An empty column passes whatever its type, even if `type` asks for another.
  if (column.size() == 0) return;
  if (column.type() != Type::integer && column.type() != Type::text)
    throw Error("The identifiers in column '{}' must be whole numbers or texts, but they are of the type {}.",
                quotation(name), column.isMixed() ? "of several types" : nameOf(column.type()));
  if (column.missingCount() > 0)
    throw Error("Column '{}', row {}: the identifier is missing.", quotation(name), firstMissingRow(column));
  // `Type::undefined` accepts whole numbers and texts alike.
  if (type != Type::undefined && column.type() != type)
    throw Error("Column '{}' holds identifiers of the type {}, but the model's are of the type {}.", quotation(name),
                nameOf(column.type()), nameOf(type));
}

Interactions interactionsOf(const Table& table, const InteractionColumns& columns) {
  const Column& userColumn = table.column(columns.user);
  const Column& itemColumn = table.column(columns.item);
  requireIdentifiers(userColumn, columns.user);
  requireIdentifiers(itemColumn, columns.item);
  const Column* ratings = columns.rating.empty() ? nullptr : &table.column(columns.rating);
  if (ratings) requireRatings(*ratings, columns.rating);

  // The further items are numbered together with the table's, so an identifier has the same number
  // in both. They are appended behind, which keeps the table's rows at their own places in
  // `groupOfRow`.
  Column allItems = itemColumn;
  for (const Column& more : columns.moreItems) allItems = allItems.appending(more);
  const Grouping users = groupingOf(userColumn);
  const Grouping items = groupingOf(allItems);
  checkedRowCount(users.groupCount());

  // The identifier at each place comes from the first row of the group with that number, so a
  // number leads back to its identifier.
  Interactions interactions{.users = userColumn.take(users.firstRows),
                            .items = allItems.take(items.firstRows),
                            .isRated = ratings != nullptr};
  const Members byUser = membersOf(users.groupOfRow, users.groupCount());
  interactions.userOffsets.assign(byUser.offsets.begin(), byUser.offsets.end());
  interactions.userItems.reserve(byUser.rows.size());
  if (ratings) interactions.userRatings.reserve(byUser.rows.size());
  for (const Row row : byUser.rows) {
    interactions.userItems.push_back(items.groupOfRow[row]);
    if (ratings) interactions.userRatings.push_back(ratings->number(row));
  }
  // The further columns follow the table's rows: after 100 rows, columns of 5 and 3 items take the
  // places 100 to 104 and 105 to 107.
  for (std::size_t row = table.rowCount(); const Column& more : columns.moreItems) {
    interactions.moreItemNumbers.emplace_back(
        items.groupOfRow.begin() + static_cast<std::ptrdiff_t>(row),
        items.groupOfRow.begin() + static_cast<std::ptrdiff_t>(row + more.size()));
    row += more.size();
  }
  // Merging must come first, because the index by item copies the users' lists as they are. It
  // leaves the item numbers unchanged, so `moreItemNumbers` stays valid.
  mergeRepeats(interactions);
  indexByItem(interactions);
  return interactions;
}

}  // namespace quenfold::ulmoq
