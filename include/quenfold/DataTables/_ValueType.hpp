#pragma once

#include <iosfwd>
#include <string>

#include <quenfold/Wrappers/QNFFeatureValueType.hpp>

namespace quenfold {

/// `VxDataValue::ValueType`: the kinds of cell. `invalid` is the kind of a missing one.
enum class _ValueType { int_, double_, string, sequence, dictionary, multiArray, invalid };

/// Whether cells of this kind are numbers or texts.
[[nodiscard]] constexpr bool _isScalar(_ValueType type) { return type <= _ValueType::string; }
/// Whether cells of this kind are lists, dictionaries or arrays.
[[nodiscard]] constexpr bool _isContainer(_ValueType type) { return !_isScalar(type) && type != _ValueType::invalid; }

/// "Int", "Double", "String", "Sequence", "Dictionary", "MultiArray" or "Missing".
[[nodiscard]] std::string description(_ValueType type);
/// The same as `description`.
[[nodiscard]] std::string debugDescription(_ValueType type);
/// Prints the `description`.
std::ostream& operator<<(std::ostream& stream, _ValueType type);

/// The core's kind of the same name; `undefined` for `invalid`.
[[nodiscard]] QNFFeatureValueType featureValueType(_ValueType type);
/// The kind of cell of the same name; `invalid` for `undefined`.
[[nodiscard]] _ValueType valueTypeOf(QNFFeatureValueType type);

}  // namespace quenfold
