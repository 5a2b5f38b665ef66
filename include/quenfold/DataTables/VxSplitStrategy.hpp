#pragma once

#include <cstdint>
#include <optional>

namespace quenfold {

/// How many of a table's rows are held out for validation.
class VxSplitStrategy {
 public:
  /// The cases, one for each factory.
  enum class Kind { fixed, automatic };

  /// Holds out the share `ratio` of the rows, drawn with `seed`, or with 1 if there is none.
  [[nodiscard]] static VxSplitStrategy fixed(double ratio, std::optional<std::int64_t> seed = std::nullopt) {
    return {ratio, seed};
  }
  /// Holds out nothing of fewer than 50 rows, 10% of fewer than 200 and otherwise 5%, drawn with the seed 1.
  [[nodiscard]] static VxSplitStrategy automatic() { return {std::nullopt, std::nullopt}; }

  /// Which factory made this strategy.
  [[nodiscard]] Kind kind() const { return ratio_ ? Kind::fixed : Kind::automatic; }
  /// The ratio of a fixed strategy.
  [[nodiscard]] std::optional<double> ratio() const { return ratio_; }
  /// The seed of a fixed strategy, if it was given one.
  [[nodiscard]] std::optional<std::int64_t> seed() const { return seed_; }

  /// Compares the cases and what they hold.
  friend bool operator==(const VxSplitStrategy&, const VxSplitStrategy&) = default;

 private:
  VxSplitStrategy(std::optional<double> ratio, std::optional<std::int64_t> seed) : ratio_(ratio), seed_(seed) {}

  std::optional<double> ratio_;
  std::optional<std::int64_t> seed_;
};

}  // namespace quenfold
