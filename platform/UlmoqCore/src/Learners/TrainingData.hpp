#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <Inferra/Labels.hpp>

#include "Calls/Parameters.hpp"

/// What all learners read from the arguments of "train" in the same way.
namespace quenfold::ulmoq {

/// The table under `key`. Throws `Error` if it has no rows.
[[nodiscard]] Table tableWithRows(const Parameters& arguments, std::string_view key = "data");

/// What the caller wants to validate on. No field is set if "validation_data" is absent, a table without rows or an
/// empty list of rows.
struct Validation {
  std::optional<Table> table;
  /// The caller said "auto", which leaves it to the learner.
  bool isAutomatic = false;
  /// The caller named rows of "data" to hold out, in rising order: a list of row numbers.
  std::optional<Rows> rows;
};

/// Reads "validation_data". A list of row numbers is taken only from a caller whose "data" has `dataRows` rows; each
/// must be below that, and each above the one before it. Throws `Error` for a list that is not so.
[[nodiscard]] Validation validationOf(const Parameters& arguments, std::optional<std::size_t> dataRows = std::nullopt);

/// The result of `body`. An `Error` that it throws is said to be about the validation data, whose rows it counts.
template <class Body>
auto aboutValidation(const Body& body) {
  try {
    return body();
  } catch (const Error& error) {
    throw Error("The validation data cannot be used. {}", error.marked());
  }
}

/// The seed of the rows that are held out for "auto".
inline constexpr std::uint64_t automaticSplitSeed = 1;

/// The share of that many rows that is held out for "auto".
[[nodiscard]] constexpr double automaticShare(std::size_t rows) { return rows < 50 ? 0 : rows < 200 ? 0.1 : 0.05; }

/// The rows of "data" to train on, and those to validate on if there are any. "auto" holds the `automaticShare` out,
/// but keeps to train on the first held-out row of each class of the column `classColumn` that it would hold out whole.
/// A class column that `classesOf` would refuse is left to it.
[[nodiscard]] std::pair<Table, std::optional<Table>> trainingTablesOf(
    const Parameters& arguments, std::optional<std::string_view> classColumn = std::nullopt);

/// The classes of a target column.
struct Classes {
  /// The distinct labels in rising order, as a column: `distinct.take(numbers)` turns class numbers into labels.
  Column distinct;
  /// The same labels, for the predictor.
  inferra::Labels labels;
  /// The class number of each row.
  std::vector<std::uint32_t> ofRow;

  [[nodiscard]] std::size_t count() const { return distinct.size(); }
};

/// The cells of `distinct`, all integers or all texts and none missing, as labels in the same order.
[[nodiscard]] inferra::Labels labelsOf(const Column& distinct);

/// Throws an `Error` that names the column unless it holds integers or texts, none missing, of at least `fewest`
/// classes.
[[nodiscard]] Classes classesOf(const Column& column, std::string_view name, std::size_t fewest = 2);

}  // namespace quenfold::ulmoq
