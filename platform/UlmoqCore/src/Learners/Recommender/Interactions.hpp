#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Tables/Column.hpp"
#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// Who took what, indexed both ways. Users and items are numbered in the order in which they first come, and a pair
/// that comes more than once is one interaction with the mean of its ratings.
struct Interactions {
  Column users;  ///< The distinct user identifiers, by number.
  Column items;  ///< The distinct item identifiers, by number.
  bool isRated = false;

  /// @name By user: the items of user u lie from `userOffsets[u]` to `userOffsets[u + 1]`, in rising order
  /// @{
  std::vector<std::uint64_t> userOffsets;
  std::vector<std::uint32_t> userItems;
  std::vector<double> userRatings;  ///< Empty without ratings.
  /// @}

  /// @name By item, likewise, with the users in rising order
  /// @{
  std::vector<std::uint64_t> itemOffsets;
  std::vector<std::uint32_t> itemUsers;
  std::vector<double> itemRatings;  ///< Empty without ratings.
  /// @}

  /// For each of `InteractionColumns::moreItems`, the number of the item in each of its cells.
  std::vector<std::vector<std::uint32_t>> moreItemNumbers;

  [[nodiscard]] std::size_t userCount() const { return users.size(); }
  [[nodiscard]] std::size_t itemCount() const { return items.size(); }
  [[nodiscard]] std::size_t count() const { return userItems.size(); }
  /// How many users took the item.
  [[nodiscard]] std::uint32_t popularity(std::size_t item) const {
    return static_cast<std::uint32_t>(itemOffsets[item + 1] - itemOffsets[item]);
  }
  [[nodiscard]] std::span<const std::uint32_t> itemsOf(std::size_t user) const {
    return std::span(userItems).subspan(userOffsets[user], userOffsets[user + 1] - userOffsets[user]);
  }
  /// The ratings of `itemsOf(user)`; 1 for each without ratings.
  [[nodiscard]] double userRating(std::size_t index) const { return isRated ? userRatings[index] : 1.0; }
  [[nodiscard]] double itemRating(std::size_t index) const { return isRated ? itemRatings[index] : 1.0; }
};

/// The columns that name the users and the items, the ratings if there are any, and item identifiers that come only
/// elsewhere, which join the items after those of the table, without users.
struct InteractionColumns {
  std::string user;
  std::string item;
  std::string rating;  ///< Empty for none.
  std::vector<Column> moreItems;
};

/// Indexes the rows of `table`. Throws an `Error` that names the column, and the row where one is at fault: identifiers
/// must be whole numbers or texts and present, ratings finite numbers.
[[nodiscard]] Interactions interactionsOf(const Table& table, const InteractionColumns& columns);

/// Throws an `Error` unless `column` holds identifiers of the type `type` (or of any, if that is undefined), none
/// missing. `name` names it.
void requireIdentifiers(const Column& column, std::string_view name, Type type = Type::undefined);

}  // namespace quenfold::ulmoq
