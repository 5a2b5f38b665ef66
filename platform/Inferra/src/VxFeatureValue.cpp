/*
 * Gives typed access to a value that holds one of several kinds of thing. The accessors go through
 * `as`, which throws if the kind is another, and two of them also accept whole numbers and widen
 * them.
 */
#include <array>
#include <ostream>

#include <fmt/ranges.h>

#include <Inferra/VxFeatureValue.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold {

using enum VxFeatureType;

std::string_view nounOf(VxFeatureType type) {
  // Indexed by the enumerator's number, so the order must follow `VxFeatureType`.
  static constexpr std::array nouns{
      "a missing value",   "a whole number",  "a number",     "a text",  "a list of whole numbers",
      "a list of numbers", "a list of texts", "a dictionary", "an array"};
  return nouns.at(static_cast<std::size_t>(type));
}

// The enumerator's number is also the index of the variant's alternative, so the two orders must
// change together.
template <VxFeatureType wanted>
const auto& VxFeatureValue::as() const {
  if (type() != wanted) throw KBError(fmt::format("Expected {}, but found {}.", nounOf(wanted), nounOf(type())));
  return std::get<static_cast<std::size_t>(wanted)>(contents_);
}

std::int64_t VxFeatureValue::intValue() const { return as<int_>(); }
// Widening goes one way: `intValue` refuses 2.0. Beyond 2^53 it may round: 9007199254740993
// becomes 9007199254740992.
double VxFeatureValue::doubleValue() const { return type() == int_ ? static_cast<double>(intValue()) : as<double_>(); }
const std::string& VxFeatureValue::stringValue() const { return as<string>(); }
const std::vector<std::int64_t>& VxFeatureValue::intsValue() const { return as<ints>(); }
const std::vector<std::string>& VxFeatureValue::stringsValue() const { return as<strings>(); }
const VxFeatureValue::Dictionary& VxFeatureValue::dictionaryValue() const { return as<dictionary>(); }
const VxMultiArray& VxFeatureValue::multiArrayValue() const { return as<multiArray>(); }

// Returns a copy, because whole numbers have to be converted into a new list.
std::vector<double> VxFeatureValue::doublesValue() const {
  return type() == ints ? std::vector<double>(intsValue().begin(), intsValue().end()) : as<doubles>();
}

std::string VxFeatureValue::description() const {
  switch (type()) {
    case int_: return fmt::to_string(intValue());
    case double_: return fmt::to_string(doubleValue());
    case string: return stringValue();
    case ints: return fmt::format("{}", intsValue());
    // Reads the list in place, where `doublesValue` would copy it.
    case doubles: return fmt::format("{}", as<doubles>());
    case strings: return fmt::format("{}", stringsValue());
    case dictionary: return fmt::format("{}", dictionaryValue());
    case multiArray: return multiArrayValue().description();
    case missing: break;
  }
  return "missing";
}

std::ostream& operator<<(std::ostream& stream, const VxFeatureValue& value) { return stream << value.description(); }

}  // namespace quenfold
