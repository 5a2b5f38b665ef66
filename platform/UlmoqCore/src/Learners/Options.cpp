/*
 * Looks up options, checks them against their limits and words the errors. Each lookup goes
 * through `find`, which notes the key so that `finish` accepts it.
 */
#include "Learners/Options.hpp"

#include <algorithm>

#include <fmt/ranges.h>

namespace quenfold::ulmoq {

std::optional<std::int64_t> Options::findInteger(std::string_view key, std::int64_t low, std::int64_t high) {
  const auto value = find<std::int64_t>(key);
  if (value && *value < low) throw Error("The option '{}' must be at least {}, but it is {}.", key, low, *value);
  if (value && *value > high) throw Error("The option '{}' must be at most {}, but it is {}.", key, high, *value);
  return value;
}

double Options::real(std::string_view key, double fallback, Bounds bounds) {
  const double value = find<double>(key).value_or(fallback);
  // NaN fails these comparisons and infinity exceeds the largest `high`, so both are refused. The
  // fallback is checked too.
  if ((bounds.excludesLow ? value > bounds.low : value >= bounds.low) && value <= bounds.high) return value;

  std::string wanted = "a finite number";
  // Only limits narrower than the default ones are named: `positiveFraction` gives "a finite
  // number above 0 and at most 1".
  if (bounds.low > Bounds().low)
    wanted += fmt::format(" {} {}", bounds.excludesLow ? "above" : "no less than", bounds.low);
  if (bounds.high < Bounds().high) wanted += fmt::format(" and at most {}", bounds.high);
  throw Error("The option '{}' must be {}, but it is {}.", key, wanted, value);
}

std::size_t Options::choice(std::string_view key, const std::vector<std::string_view>& choices) {
  const auto value = find<std::string>(key);
  // Zero is the place of the default, the first choice.
  if (!value) return 0;
  const auto found = std::ranges::find(choices, *value);
  if (found == choices.end())
    throw Error("The option '{}' must be one of '{}', but it is '{}'.", key, fmt::join(choices, "', '"), *value);
  return static_cast<std::size_t>(found - choices.begin());
}

}  // namespace quenfold::ulmoq
