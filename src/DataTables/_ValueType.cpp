/*
 * Ties each value type to its printed name and its core counterpart through one table. The enum's
 * number is the index into that table, so lookups one way index it and lookups the other way
 * search it. A new case therefore needs its row at the matching position, or names and types
 * shift.
 */
#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include <quenfold/DataTables/_ValueType.hpp>

namespace quenfold {
namespace {

struct Kind {
  std::string_view name;
  QNFFeatureValueType inCore;
};

/// In the order of the cases.
constexpr std::array<Kind, 7> kinds{{{"Int", QNFFeatureValueType::int_},
                                     {"Double", QNFFeatureValueType::double_},
                                     {"String", QNFFeatureValueType::string},
                                     {"Sequence", QNFFeatureValueType::sequence},
                                     {"Dictionary", QNFFeatureValueType::dictionary},
                                     {"MultiArray", QNFFeatureValueType::multiArray},
                                     {"Missing", QNFFeatureValueType::undefined}}};

// `at` checks the range, so a number beyond the seven rows throws std::out_of_range.
const Kind& kindOf(_ValueType type) { return kinds.at(static_cast<std::size_t>(type)); }

}  // namespace

std::string description(_ValueType type) { return std::string(kindOf(type).name); }

std::string debugDescription(_ValueType type) { return description(type); }

std::ostream& operator<<(std::ostream& stream, _ValueType type) { return stream << description(type); }

QNFFeatureValueType featureValueType(_ValueType type) { return kindOf(type).inCore; }

_ValueType valueTypeOf(QNFFeatureValueType type) {
  // The distance from the start is the case itself: the core's string type is found at index 2,
  // which is the case named "String".
  return static_cast<_ValueType>(std::ranges::find(kinds, type, &Kind::inCore) - kinds.begin());
}

}  // namespace quenfold
