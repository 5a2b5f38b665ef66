#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <quenfold/DataTables/DataValueTypes/_DictionaryType.hpp>
#include <quenfold/DataTables/DataValueTypes/_MultiArrayType.hpp>
#include <quenfold/DataTables/DataValueTypes/_SequenceType.hpp>
#include <quenfold/DataTables/DataValueTypes/_ValueType.hpp>
#include <quenfold/DataTables/FeatureValueConvertible.hpp>
#include <quenfold/DataTables/VxDataValueConvertible.hpp>
#include <quenfold/Wrappers/Describable.hpp>

namespace quenfold {

/// One cell of a table: an integer, a double, a text, a list, a dictionary or an array, or missing.
///
///     VxDataValue age = 42, name = "Ada", scores = std::vector{0.5, 0.25};
///     if (auto numbers = scores.as<std::vector<double>>()) ...
///
/// Nothing converts between kinds: the integer 1 does not equal the double 1.0, and does not read as a double.
class VxDataValue {
 public:
  using ValueType = _ValueType;            ///< The kinds of cell.
  using SequenceType = _SequenceType;      ///< A list of cells.
  using DictionaryType = _DictionaryType;  ///< Cells by cell.
  using MultiArrayType = _MultiArrayType;  ///< An n-dimensional array of doubles.

  /// A missing cell.
  VxDataValue() = default;
  /// A missing cell.
  VxDataValue(std::nullopt_t) {}
  /// The cell of a literal or of any `VxDataValueConvertible` value; a missing one for an empty optional.
  /// Throws `QuenfoldError::type` for an unsigned number beyond the largest `std::int64_t`.
  template <class T>
    requires(!std::same_as<T, VxDataValue> && _CellSource<T>)
  VxDataValue(const T& value) : contents_(contentsOf(value)) {}
  /// Takes over a text.
  VxDataValue(std::string&& text) : contents_(std::move(text)) {}
  /// The cell of a core value; a missing one for whatever has no form as a cell.
  explicit VxDataValue(const QNFFeatureValue& value);

  /// @name The cases by name
  /// @{

  /// The cell of each kind, by name; `invalid` is a missing cell.
  [[nodiscard]] static VxDataValue int_(std::int64_t integer) { return integer; }
  [[nodiscard]] static VxDataValue double_(double real) { return real; }
  [[nodiscard]] static VxDataValue string(std::string text) { return text; }
  [[nodiscard]] static VxDataValue sequence(const SequenceType& list) { return list; }
  [[nodiscard]] static VxDataValue dictionary(const DictionaryType& entries) { return entries; }
  [[nodiscard]] static VxDataValue multiArray(const MultiArrayType& array) { return array; }
  [[nodiscard]] static VxDataValue invalid() { return {}; }
  /// @}

  /// The cell of a value whose type is known only at run time. That may be a cell, a container cell, an integer, a
  /// `bool`, a `double`, a text or a `std::any`; a `std::vector` of one of these, or a `std::map` from `std::string`
  /// to one; or, for a dictionary with any keys, a `std::vector<std::pair<std::any, std::any>>`.
  /// Throws `QuenfoldError::type` for anything else, an empty `value` included, and for keys that cannot be.
  [[nodiscard]] static VxDataValue fromAny(const std::any& value);
  /// The cell of a value that is known to convert.
  template <VxDataValueConvertible T>
  [[nodiscard]] static VxDataValue fromAny(const T& value) {
    return value;
  }
  /// What the cell holds; empty for a missing one.
  [[nodiscard]] std::any toAny() const;

  /// The kind of cell.
  [[nodiscard]] ValueType type() const;
  /// Whether the cell is not missing.
  [[nodiscard]] bool isValid() const { return contents_.index() != 0; }

  /// @name What the cell holds, or nothing if it is of another kind
  /// @{

  /// What the cell holds, or nothing if it is of another kind. An integer is not read as a double.
  [[nodiscard]] std::optional<std::int64_t> intValue() const;
  [[nodiscard]] std::optional<double> doubleValue() const;
  [[nodiscard]] std::optional<std::string> stringValue() const;
  [[nodiscard]] std::optional<SequenceType> sequenceValue() const;
  [[nodiscard]] std::optional<DictionaryType> dictionaryValue() const;
  [[nodiscard]] std::optional<MultiArrayType> multiArrayValue() const;
  /// @}

  /// The cell as a `T`; or nothing if it, or anything in it, is of another kind or does not fit.
  template <VxDataValueConvertible T>
  [[nodiscard]] std::optional<T> as() const {
    [[maybe_unused]] const auto read = [](auto wanted, const VxDataValue& part) {
      return part.as<typename decltype(wanted)::type>();
    };
    if constexpr (_Integer<T>)
      return _narrowed<T>(intValue());
    else if constexpr (std::same_as<T, double>)
      return doubleValue();
    else if constexpr (std::same_as<T, std::string>)
      return stringValue();
    else if constexpr (_Vector<T>)
      return _collected<T>(sequenceValue(), read);
    else if constexpr (_Map<T>)
      return _collected<T>(dictionaryValue(), read);
    else
      return T::from(*this);
  }

  /// A new core value that holds the cell. A text is cut at its first NUL.
  [[nodiscard]] QNFFeatureValue featureValue() const;

  /// As in `DataValue(2.0)`, `DataValue("text")` and `DataValue(Missing)`.
  [[nodiscard]] std::string description() const;
  /// What the cell holds, bare: `2.0`, `text`. A missing cell is `DataValue(Missing)` here too.
  [[nodiscard]] std::string debugDescription() const;

  /// Cells of one kind with equal contents are equal, as are two missing cells. Texts compare by canonical equivalence,
  /// and a NaN equals nothing.
  friend bool operator==(const VxDataValue& left, const VxDataValue& right);
  /// A hash on which equal cells agree. Throws `QuenfoldError::type` for a container, which cannot be a key.
  [[nodiscard]] std::size_t hashValue() const;

 private:
  using Contents =
      std::variant<std::monostate, std::int64_t, double, std::string, SequenceType, DictionaryType, MultiArrayType>;

  template <class T>
  static Contents contentsOf(const T& value) {
    if constexpr (_Optional<T>)
      return value ? VxDataValue(*value).contents_ : Contents();
    else if constexpr (_Integer<T>)
      return _widened(value);
    else if constexpr (_Text<T>)
      return std::string(value);
    else if constexpr (_Vector<T>)
      return SequenceType(value);
    else if constexpr (_Map<T>)
      return DictionaryType(value);
    else if constexpr (std::floating_point<T> || std::same_as<T, SequenceType> || std::same_as<T, DictionaryType> ||
                       std::same_as<T, MultiArrayType>)
      return value;
    else
      return value.dataValue().contents_;
  }

  Contents contents_;
};

}  // namespace quenfold

/// Lets cells be the keys of a `std::unordered_map`.
template <>
struct std::hash<quenfold::VxDataValue> {
  /// The cell's `hashValue`.
  std::size_t operator()(const quenfold::VxDataValue& cell) const { return cell.hashValue(); }
};
