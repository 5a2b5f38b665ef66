/*
 * Holds one table cell as a variant of the supported payloads, with an empty state for an invalid
 * or missing cell. Core values enter through `cellOf`, which goes by their type tag, and leave
 * through `featureValue()`. The typed getters answer only for the payload that is really there,
 * without converting. Equality and hashing both treat strings by canonical Unicode form, which
 * they must do together for cells to work as dictionary keys.
 */
#include <functional>

#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

// Joins several lambdas into one object for `std::visit`. The `using` line puts their call
// operators into one overload set, so the best match for each payload is chosen.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
// Lets the template arguments be deduced from the lambdas in the braces.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Matches the exact type: a cell with the integer 3 has no `doubleValue()`. The payload is copied,
// so the answer does not depend on the cell's lifetime.
template <class Payload>
std::optional<Payload> payloadOf(const auto& contents) {
  const Payload* payload = std::get_if<Payload>(&contents);
  return payload ? std::optional(*payload) : std::nullopt;
}

VxDataValue cellOf(const QNFFeatureValue& value) {
  switch (value.type()) {
    case QNFFeatureValueType::int_: return value.intValue();
    case QNFFeatureValueType::double_: return value.doubleValue();
    case QNFFeatureValueType::string: return value.stringValue();
    case QNFFeatureValueType::sequence: return VxDataValue::SequenceType::from(value);
    case QNFFeatureValueType::dictionary: return VxDataValue::DictionaryType::from(value);
    case QNFFeatureValueType::multiArray: return VxDataValue::MultiArrayType::from(value);
    // An undefined core value is a missing cell and becomes the empty, invalid one.
    case QNFFeatureValueType::undefined: break;
  }
  return {};
}

}  // namespace

// Throws for every argument. The parameter is unsigned so that the message can show numbers beyond
// the signed range, such as 9223372036854775808.
void _refuseInteger(std::uint64_t integer) {
  throw QuenfoldError::type("The number " + std::to_string(integer) + " is too large for an Int.");
}

VxDataValue::VxDataValue(const QNFFeatureValue& value) : VxDataValue(cellOf(value)) {}

VxDataValue::ValueType VxDataValue::type() const {
  // Derived from the payload's own type and stored nowhere else, so type and contents cannot
  // disagree.
  return std::visit([]<class Payload>(const Payload&) { return dataValueType<Payload>; }, contents_);
}

std::optional<std::int64_t> VxDataValue::intValue() const { return payloadOf<std::int64_t>(contents_); }
std::optional<double> VxDataValue::doubleValue() const { return payloadOf<double>(contents_); }
std::optional<std::string> VxDataValue::stringValue() const { return payloadOf<std::string>(contents_); }
std::optional<_SequenceType> VxDataValue::sequenceValue() const { return payloadOf<SequenceType>(contents_); }
std::optional<_DictionaryType> VxDataValue::dictionaryValue() const { return payloadOf<DictionaryType>(contents_); }
std::optional<_MultiArrayType> VxDataValue::multiArrayValue() const { return payloadOf<MultiArrayType>(contents_); }

std::any VxDataValue::toAny() const {
  // An invalid cell gives an empty `std::any`, not one that holds the variant's empty state, so
  // `has_value()` tells the two cases apart.
  return isValid() ? std::visit([](const auto& payload) { return std::any(payload); }, contents_) : std::any();
}

QNFFeatureValue VxDataValue::featureValue() const {
  return std::visit(Overloaded{[](std::monostate) { return QNFFeatureValue(); },
                               [](const auto& payload) { return featureValueOf(payload); }},
                    contents_);
}

std::string VxDataValue::description() const {
  // An exact match wins over the generic lambda, so only numbers, dictionaries and arrays reach
  // `debugDescription()`. The integer 5 becomes "DataValue(5)".
  const Overloaded textOf{[](std::monostate) { return quenfold::description(ValueType::invalid); },
                          [](const std::string& text) { return forms::inQuotes(text); },
                          [](const SequenceType& list) { return list.description(); },
                          [this](const auto&) { return debugDescription(); }};
  return "DataValue(" + std::visit(textOf, contents_) + ")";
}

std::string VxDataValue::debugDescription() const {
  return std::visit(
      Overloaded{[this](std::monostate) { return description(); },
                 [](std::int64_t integer) { return std::to_string(integer); },
                 [](double real) { return forms::doubleText(real); }, [](const std::string& text) { return text; },
                 [](const Describable auto& container) { return container.debugDescription(); }},
      contents_);
}

bool operator==(const VxDataValue& left, const VxDataValue& right) {
  const auto* leftText = std::get_if<std::string>(&left.contents_);
  const auto* rightText = std::get_if<std::string>(&right.contents_);
  // A composed letter equals the same letter with a combining accent. In all other cases the
  // payload types have to match as well, so the integer 1 differs from the double 1.0, while two
  // invalid cells are equal.
  return leftText && rightText ? kembrik::canonicallyEqual(*leftText, *rightText) : left.contents_ == right.contents_;
}

std::size_t VxDataValue::hashValue() const {
  switch (type()) {
    case ValueType::int_: return std::hash<std::int64_t>()(*intValue());
    case ValueType::double_: return std::hash<double>()(*doubleValue());
    // Has to follow the comparison above: strings that are equal in canonical form need equal
    // hashes, which a hash of the raw bytes would not give.
    case ValueType::string: return kembrik::canonicalHash(std::get<std::string>(contents_));
    // Containers are refused as keys by an exception, so hashing a cell can fail.
    case ValueType::sequence: throw QuenfoldError::type("Array cannot be used as dictionary key");
    case ValueType::dictionary: throw QuenfoldError::type("Dictionary cannot be used as dictionary key");
    case ValueType::multiArray: throw QuenfoldError::type("MultiArray cannot be used as dictionary key");
    case ValueType::invalid: break;
  }
  // An invalid cell shares the hash of the integer 1. The clash is harmless, as the comparison
  // still tells them apart, and the recursion ends after one step.
  return VxDataValue(1).hashValue();
}

}  // namespace quenfold
