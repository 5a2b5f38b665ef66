/*
 * Finds the inputs of a predictor by name and checks their type and their numbers. What does not
 * fit is thrown as a `KBError` that names the input, so predictors can call these functions first
 * and then use the values without further checks of that sort.
 */
#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include <Inferra/Predictor.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {

// The reference points into `inputs` and lasts no longer than that map's entry.
const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name) {
  const auto found = inputs.find(name);
  if (found == inputs.end()) throw KBError(fmt::format("The model needs the input '{}', which was not given.", name));
  return found->second;
}

const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name, VxFeatureType type) {
  using enum VxFeatureType;
  const VxFeatureValue& value = inputNamed(inputs, name);
  const VxFeatureType given = value.type();
  // Integers pass where doubles are wanted, but the value comes back unconverted: a caller that
  // asks for `doubles` may get a value whose type is `ints`.
  if (given == type || (given == int_ && type == double_) || (given == ints && type == doubles)) return value;
  throw KBError(fmt::format("The input '{}' must be {}, but it is {}.", name, nounOf(type), nounOf(given)));
}

namespace {

/// Throws for the first of `numbers` that is `odd`, as `requireFinite` says.
template <class Odd>
void refuseFirst(std::span<const double> numbers, std::string_view name, bool isList, const Odd& odd) {
  // The position in the message counts from 0, and it is given for lists alone.
  const auto found = std::ranges::find_if(numbers, odd);
  if (found == numbers.end()) return;
  if (!isList) throw KBError(fmt::format("The input '{}', {}, is not a finite number.", name, *found));
  throw KBError(fmt::format("The number at position {} of the input '{}', {}, is not a finite number.",
                            found - numbers.begin(), name, *found));
}

}  // namespace

void requireFinite(std::span<const double> numbers, std::string_view name, bool isList) {
  refuseFirst(numbers, name, isList, [](double number) { return !std::isfinite(number); });
}

// Unlike `requireFinite`, this lets NaN through, for callers to whom NaN has a meaning of its own.
void requireNoInfinity(std::span<const double> numbers, std::string_view name, bool isList) {
  refuseFirst(numbers, name, isList, [](double number) { return std::isinf(number); });
}

}  // namespace quenfold::inferra
