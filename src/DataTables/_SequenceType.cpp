/*
 * Presents a core sequence as a list of cells. The core sequence stays the only storage: each
 * access by position wraps the element in a new VxDataValue, and comparison and text forms go
 * through those cells.
 */
#include <algorithm>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {

_SequenceType::_SequenceType(std::initializer_list<VxDataValue> cells) : _contents(featureSequenceOf(cells)) {}

VxDataValue _SequenceType::operator[](std::int64_t position) const { return VxDataValue(_contents[position]); }

// Length and order both count: [1, 2] differs from [2, 1] and from [1, 2, 3].
bool operator==(const _SequenceType& left, const _SequenceType& right) { return std::ranges::equal(left, right); }

std::string _SequenceType::description() const {
  return "[" + forms::joined(*this, ", ", &VxDataValue::description) + "]";
}

std::string _SequenceType::debugDescription() const {
  return "[" + forms::joined(*this, ", ", &VxDataValue::debugDescription) + "]";
}

std::optional<_SequenceType> _SequenceType::from(const VxDataValue& cell) { return cell.sequenceValue(); }

std::optional<_SequenceType> _SequenceType::from(const QNFFeatureValue& value) {
  return _attempt([&] { return _SequenceType(value.sequenceValue()); });
}

VxDataValue _SequenceType::dataValue() const { return *this; }

}  // namespace quenfold
