#include "Tables/Join.hpp"

#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq {
namespace {

/// The rows of a join, as the rows of both tables that they are made of.
struct Pairs {
  Rows left;
  Rows right;
};

/// Finds the matches by grouping the keys of both tables together.
class Matcher {
 public:
  /// `keys` has the keys of the right table, followed by those of the left.
  Matcher(const Table& keys, std::size_t rightCount)
      : rightCount_(rightCount),
        leftCount_(keys.rowCount() - rightCount),
        grouping_(groupingOf(keys.columns(), keys.rowCount())) {
    // The right rows come first, and so do their groups.
    const auto rightGroups = std::ranges::lower_bound(grouping_.firstRows, rightCount) - grouping_.firstRows.begin();
    rightGroupCount_ = static_cast<std::size_t>(rightGroups);
    const auto isComplete = generated<std::uint8_t>(rightCount, [&](std::size_t row) {
      return std::ranges::none_of(keys.columns(), [row](const Column& key) { return key.isMissing(row); });
    });
    members_ = membersOf(std::span(grouping_.groupOfRow).first(rightCount), rightGroupCount_, isComplete);
  }

  /// Each left row with each of its matches; or, if it has none and `keepsUnmatched`, with `noRow`.
  [[nodiscard]] Pairs pairs(bool keepsUnmatched) const {
    const auto starts = sumsBeforeBlocks(
        leftCount_, [&](std::size_t row) { return std::max<std::size_t>(matchesOf(row).size(), keepsUnmatched); });
    Pairs pairs{Rows(checkedRowCount(starts.back())), Rows(starts.back())};
    kembrik::parallelBlocks(leftCount_, rowsPerBlock, [&](std::size_t begin, std::size_t end) {
      std::size_t next = starts[begin / rowsPerBlock];
      for (std::size_t row = begin; row < end; ++row) {
        std::span<const Row> matches = matchesOf(row);
        if (keepsUnmatched && matches.empty()) matches = {&noRow, 1};
        for (const Row match : matches) {
          pairs.left[next] = static_cast<Row>(row);
          pairs.right[next++] = match;
        }
      }
    });
    return pairs;
  }

  void addUnmatchedRightRows(Pairs& pairs) const {
    RawVector<std::uint8_t> isMatched = filled<std::uint8_t>(rightCount_, false);
    for (const Row row : pairs.right)
      if (row != noRow) isMatched[row] = true;
    const Rows unmatched = rowsWhere(rightCount_, [&](std::size_t row) { return !isMatched[row]; });
    pairs.right.insert(pairs.right.end(), unmatched.begin(), unmatched.end());
    pairs.left.resize(pairs.right.size(), noRow);
  }

 private:
  [[nodiscard]] std::span<const Row> matchesOf(std::size_t leftRow) const {
    const Row group = grouping_.groupOfRow[rightCount_ + leftRow];
    return group < rightGroupCount_ ? members_.of(group) : std::span<const Row>();
  }

  std::size_t rightCount_;
  std::size_t leftCount_;
  Grouping grouping_;
  std::size_t rightGroupCount_;
  Members members_;
};

Pairs pairsOf(const Table& keys, std::size_t rightCount, JoinMethod method) {
  const Matcher matcher(keys, rightCount);
  Pairs pairs = matcher.pairs(method.keepsLeft);
  if (method.keepsRight) matcher.addUnmatchedRightRows(pairs);
  return pairs;
}

}  // namespace

JoinMethod JoinMethod::named(std::string_view name) {
  if (name != "inner" && name != "left" && name != "right" && name != "outer")
    throw Error("The join method must be inner, left, right or outer, not '{}'.", name);
  return {.keepsLeft = name == "left" || name == "outer", .keepsRight = name == "right" || name == "outer"};
}

Table joined(const Table& left, const Table& right, std::span<const std::string> keys, JoinMethod method) {
  if (keys.empty()) throw Error("A join needs at least one key column that both tables have.");
  const Table rightKeys = right.select(keys);
  // Made anew when it is needed again, so that most joins do not hold it while their result grows.
  const auto bothKeys = [&] { return rightKeys.appending(left.select(keys)); };
  const Pairs pairs = pairsOf(bothKeys(), right.rowCount(), method);

  Table result = left.take(pairs.left);
  if (method.keepsRight) {
    const Table allKeys = bothKeys().take(generated<Row>(pairs.left.size(), [&](std::size_t row) {
      return pairs.left[row] == noRow ? pairs.right[row] : right.rowCount() + pairs.left[row];
    }));
    for (const std::string& key : allKeys.names()) result.replace(key, allKeys.column(key));
  }
  for (const std::string& name : right.names())
    if (!rightKeys.find(name)) result.add(result.unusedName(name), right.column(name).take(pairs.right));
  return result;
}

Table filteredBy(const Table& table, const Column& values, std::string_view name, bool exclude) {
  const Column& column = table.column(name);
  const Grouping grouping = groupingOf(inColumn(name, [&] { return values.appending(column); }));
  return table.take(rowsWhere(table.rowCount(), [&](std::size_t row) {
    const bool isAmongValues = grouping.firstRows[grouping.groupOfRow[values.size() + row]] < values.size();
    return isAmongValues != exclude;
  }));
}

}  // namespace quenfold::ulmoq
