#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <Kembrik/AttributedString.hpp>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/DataTables/VxVisualizable.hpp>
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/DataTables/_UntypedColumn.hpp>
#include <quenfold/Utilities/Mirror.hpp>
#include <quenfold/Utilities/Range.hpp>
#include <quenfold/Wrappers/_IndexIterator.hpp>

namespace quenfold {

class VxUntypedColumn;
template <VxDataValueConvertible Element>
class VxDataColumn;

/// A typed column: a view of an untyped one.
template <class T>
concept ImplementedByUntypedColumn = requires { &std::remove_cvref_t<T>::_untypedColumn; };

/// A column, typed or not.
template <class T>
concept _Column =
    std::is_base_of_v<_ResultHolder<_UntypedColumn>, std::remove_cvref_t<T>> || ImplementedByUntypedColumn<T>;

/// The typed column of what `Function` answers for an `Input`.
template <class Function, class Input>
using _MappedColumn = VxDataColumn<_ElementFor<std::invoke_result_t<Function&, Input>>>;

/// Cells of one kind, any of which may be missing, and a random-access range of them.
///
///     VxUntypedColumn ages{31, 12, std::nullopt, 47};
///     auto adults = ages[ages >= 18];
///     auto decades = adults.map([](const VxDataValue& age) { return *age.intValue() / 10; });
///
/// A column is a value, cheap to copy. Only `materialize` throws: any other operation that fails gives an invalid
/// column, which hands its `error` on through whatever is made from it, so a chain needs one check, at its end.
///
/// The operators are in ColumnOperators.hpp, which also brings the typed columns.
class [[nodiscard]] VxUntypedColumn : public _ResultHolder<_UntypedColumn>,
                                      public _IndexedCollection<VxUntypedColumn, VxDataValue> {
 public:
  using _ResultHolder::_ResultHolder;

  /// An invalid column.
  VxUntypedColumn();
  /// The given cells. Those that are not missing have to be of one kind: integers are not widened to doubles.
  VxUntypedColumn(std::initializer_list<VxDataValue> cells);
  /// The elements of any range of cells, of convertible values or of optionals of those.
  template <class Values>
    requires(!_Column<Values> && _CellRange<Values>)
  VxUntypedColumn(Values&& values) : _ResultHolder(nullaryDo([&] { return _UntypedColumn(values); })) {}
  /// The integers of `range`, which must not be negative.
  explicit VxUntypedColumn(const Range& range);
  /// Shares a core column.
  explicit VxUntypedColumn(QNFColumn impl);
  /// `count` copies of `value`.
  static VxUntypedColumn repeating(const VxDataValue& value, std::int64_t count);

  /// @name Copying
  /// @{

  /// An assignment to a temporary would be lost, so it does not compile.
  VxUntypedColumn(const VxUntypedColumn&) = default;
  VxUntypedColumn& operator=(const VxUntypedColumn&) & = default;
  /// @}

  /// @name `column` with its cells converted to another kind
  /// @{

  /// Missing cells stay missing, and a cell that does not convert makes the result invalid.
  static VxUntypedColumn ints(const VxUntypedColumn& column);
  static VxUntypedColumn doubles(const VxUntypedColumn& column);
  static VxUntypedColumn strings(const VxUntypedColumn& column);
  static VxUntypedColumn sequences(const VxUntypedColumn& column);
  static VxUntypedColumn dictionaries(const VxUntypedColumn& column);
  static VxUntypedColumn multiArrays(const VxUntypedColumn& column);
  /// @}

  /// The number of rows, or -1 for an invalid column.
  [[nodiscard]] std::int64_t count() const;
  /// The length of the range: as `count`, but 0 for an invalid column.
  [[nodiscard]] std::int64_t endIndex() const { return isValid() ? count() : 0; }
  /// The kind of the cells; `invalid` for an invalid column.
  [[nodiscard]] VxDataValue::ValueType type() const;
  /// The live column, if this one is valid.
  [[nodiscard]] std::optional<_UntypedColumn> underlyingColumn() const;

  /// The cell in `row`; a missing one if there is no such row, or the column is invalid.
  [[nodiscard]] VxDataValue operator[](std::int64_t row) const;
  /// The rows in which `mask`, a column of the same length, is neither zero nor missing.
  VxUntypedColumn operator[](const VxUntypedColumn& mask) const;
  /// The rows of a range. One that reaches outside the column gives an invalid column.
  VxUntypedColumn operator[](const Range& rows) const;
  /// All cells; none for an invalid column.
  [[nodiscard]] std::vector<VxDataValue> toArray() const;

  /// @name Typed views
  /// @{

  /// Each gives nothing unless the cells are of the kind that the element type reads. Nothing is copied or converted.
  [[nodiscard]] std::optional<VxDataColumn<std::int64_t>> ints() const;
  [[nodiscard]] std::optional<VxDataColumn<double>> doubles() const;
  [[nodiscard]] std::optional<VxDataColumn<std::string>> strings() const;
  [[nodiscard]] std::optional<VxDataColumn<VxDataValue::SequenceType>> sequences() const;
  [[nodiscard]] std::optional<VxDataColumn<VxDataValue::DictionaryType>> dictionaries() const;
  [[nodiscard]] std::optional<VxDataColumn<VxDataValue::MultiArrayType>> multiArrays() const;
  template <VxDataValueConvertible T>
  [[nodiscard]] std::optional<VxDataColumn<T>> column() const {
    return type() == dataValueType<T> ? std::optional(VxDataColumn<T>::from(*this)) : std::nullopt;
  }
  /// @}

  /// The cells converted for `T`: `std::int64_t`, `double`, `std::string`, a `std::vector` of one of these,
  /// `SequenceType` or `DictionaryType`. Any other type gives an invalid column. Doubles lose their fraction on the way
  /// to integers. Of a vector's elements, only those of the first list are checked.
  template <VxDataValueConvertible T>
  VxDataColumn<T> mapTo() const {
    if constexpr (isMapTarget<T>)
      return VxDataColumn<T>::from(converted(dataValueType<T>, isReadable<T>, plainName<T>()));
    else
      return VxDataColumn<T>::from(unmappable(plainName<T>()));
  }

  /// The typed column of what `transform(cell)` answers: a convertible value, or an optional one, where nothing means a
  /// missing cell. Missing cells stay missing without a call.
  ///
  /// `transform` runs at once, on the caller's thread, in row order. If it throws, the result carries the error.
  template <std::invocable<VxDataValue> Transform>
  _MappedColumn<Transform, VxDataValue> map(Transform&& transform) const {
    return _map(true, [&](const QNFFeatureValue& value) { return std::invoke(transform, VxDataValue(value)); });
  }
  /// As `map`, but `transform` sees the missing cells too.
  template <std::invocable<VxDataValue> Transform>
  _MappedColumn<Transform, VxDataValue> mapMissing(Transform&& transform) const {
    return _map(false, [&](const QNFFeatureValue& value) { return std::invoke(transform, VxDataValue(value)); });
  }
  /// What all maps are made of: `transform` reads the core's values.
  template <class Transform>
  _MappedColumn<Transform, QNFFeatureValue> _map(bool skipUndefined, Transform transform) const {
    using Result = _MappedColumn<Transform, QNFFeatureValue>;
    const auto answer = [&](const QNFFeatureValue& value) { return featureValueOf(transform(value)); };
    return Result::from(mapped(answer, skipUndefined, dataValueType<typename Result::value_type>));
  }

  /// The rows that are not missing.
  VxUntypedColumn dropMissing() const;
  /// `value` in place of every missing cell. It has to fit the kind of the column without loss.
  VxUntypedColumn fillMissing(const VxDataValue& value) const;
  /// Each distinct cell once, in the order of first appearance.
  VxUntypedColumn dropDuplicates() const;
  /// The first `length` rows, or all of them if there are fewer. A length below one gives an invalid column.
  VxUntypedColumn prefix(std::int64_t length = 10) const;
  /// The last `length` rows, likewise.
  VxUntypedColumn suffix(std::int64_t length = 10) const;
  /// Numbers or texts in order. Equal ones keep their order, and missing ones come last in either direction.
  VxUntypedColumn sort(bool byIncreasingOrder = true) const;
  /// A new core column with the same cells.
  VxUntypedColumn copy() const;
  /// This column, with all work on it done. Throws the error of an invalid one, as it was first thrown.
  VxUntypedColumn materialize() const;

  /// Adds the rows of `other`; copies made earlier keep their rows. If `other` is invalid or of another kind, this
  /// column becomes invalid.
  void append(const VxUntypedColumn& other) &;

  /// A chart of the cells: a histogram or bars. It has no image if the column is invalid or cannot be drawn.
  [[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show() const;

  /// The kind and the first ten cells; or the reason why the column is invalid.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, without attributes.
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(description()); }
  /// "count" and "type".
  [[nodiscard]] Mirror customMirror() const;

 private:
  template <class T>
  static constexpr bool isPlain =
      std::same_as<T, std::int64_t> || std::same_as<T, double> || std::same_as<T, std::string>;
  template <class T>
  static constexpr bool isMapTarget =
      isPlain<T> || std::same_as<T, _SequenceType> || std::same_as<T, _DictionaryType> ||
      requires { requires _Vector<T> && isPlain<typename T::value_type>; };

  template <class T>
  static bool isReadable(const VxDataValue& cell) {
    return cell.as<T>().has_value();
  }

  /// What messages call `T`.
  template <class T>
  static std::string plainName() {
    if constexpr (_Vector<T>)
      return "Array<" + plainName<typename T::value_type>() + ">";
    else if constexpr (_Map<T>)
      return "Dictionary<" + plainName<typename T::key_type>() + ", " + plainName<typename T::mapped_type>() + ">";
    else
      return plainName(typeid(T));
  }
  static std::string plainName(const std::type_info& type);

  static VxUntypedColumn unmappable(const std::string& typeName);
  VxUntypedColumn converted(VxDataValue::ValueType type) const;
  VxUntypedColumn converted(VxDataValue::ValueType type, bool (*isReadable)(const VxDataValue&),
                            const std::string& typeName) const;
  VxUntypedColumn mapped(QNFColumn::Transform transform, bool skipUndefined, VxDataValue::ValueType type) const;
};

}  // namespace quenfold
