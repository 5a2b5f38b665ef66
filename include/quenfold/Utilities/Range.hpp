#pragma once

#include <cstdint>
#include <optional>

namespace quenfold {

/// A stretch of whole numbers, mostly of rows.
///
///     column[Range(2, 4)]          // rows 2 and 3
///     column[Range::closed(2, 4)]  // rows 2, 3 and 4
///     column[Range::from(2)]       // all but the first two
class Range {
 public:
  /// The ends of a half-open range.
  struct Bounds {
    std::int64_t lowerBound;  ///< The first number.
    std::int64_t upperBound;  ///< Just past the last number.
  };

  /// From `lowerBound` up to, but without, `upperBound`.
  constexpr Range(std::int64_t lowerBound, std::int64_t upperBound) : Range(lowerBound, upperBound, false) {}
  /// From `first` through `last`.
  [[nodiscard]] static constexpr Range closed(std::int64_t first, std::int64_t last) { return {first, last, true}; }
  /// From `first` to the end of whatever the range is applied to.
  [[nodiscard]] static constexpr Range from(std::int64_t first) { return {first, std::nullopt, false}; }
  /// From zero up to, but without, `upperBound`.
  [[nodiscard]] static constexpr Range upTo(std::int64_t upperBound) { return {0, upperBound}; }
  /// From zero through `last`.
  [[nodiscard]] static constexpr Range through(std::int64_t last) { return closed(0, last); }

  /// The half-open form, with `count` in place of an open end. The bounds are not compared with `count`.
  /// Throws `QuenfoldError` for an open end without a count, and for a range through the largest integer.
  [[nodiscard]] Bounds relativeTo(std::optional<std::int64_t> count) const;

 private:
  constexpr Range(std::int64_t start, std::optional<std::int64_t> end, bool includesEnd)
      : start_(start), end_(end), includesEnd_(includesEnd) {}

  std::int64_t start_;
  std::optional<std::int64_t> end_;
  bool includesEnd_;
};

}  // namespace quenfold
