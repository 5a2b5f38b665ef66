#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include <quenfold/DataTables/VxUntypedColumn.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {

/// The element types that have arithmetic and statistics.
template <class T>
concept _Number = (_Integer<T> && !std::same_as<T, bool>) || std::same_as<T, double>;

/// A column seen as values of one type, and a random-access range of them. It converts to its untyped column.
///
///     VxDataColumn<double> prices{2.5, 4.0, 10.0};
///     std::optional<double> total = (prices * 2).sum();
///     auto labels = prices.map([](double price) { return price < 5 ? "cheap" : "dear"; });
///
/// Failures are carried as `VxUntypedColumn` carries them, and members of the same name behave the same.
template <VxDataValueConvertible Element>
class [[nodiscard]] VxDataColumn : public _IndexedCollection<VxDataColumn<Element>, Element> {
 public:
  /// An invalid column.
  VxDataColumn() = default;
  /// The given elements.
  VxDataColumn(std::initializer_list<Element> elements) : _untypedColumn(std::span(elements)) {}
  /// The elements of any range; of optional ones, the empty ones are missing.
  template <class Values>
    requires(!_Column<Values> && _CellRange<Values> &&
             std::same_as<_ElementFor<std::ranges::range_value_t<Values>>, _ElementFor<Element>>)
  VxDataColumn(Values&& elements) : _untypedColumn(elements) {}
  /// The cells of `column`, converted as by `mapTo`.
  template <class T>
  explicit VxDataColumn(const VxDataColumn<T>& column) : VxDataColumn(column.template mapTo<Element>()) {}
  /// A view of `column`, whatever it holds: cells of another kind will read as missing.
  static VxDataColumn from(const VxUntypedColumn& column) {
    VxDataColumn view;
    view._untypedColumn = column;
    return view;
  }
  /// `count` copies of `element`.
  static VxDataColumn repeating(const Element& element, std::int64_t count) {
    return from(VxUntypedColumn::repeating(element, count));
  }
  /// `count` copies of `cell`, which may be missing.
  static VxDataColumn repeating(const std::same_as<VxDataValue> auto& cell, std::int64_t count) {
    return from(VxUntypedColumn::repeating(cell, count));
  }

  /// @name Copying
  /// @{

  /// An assignment to a temporary would be lost, so it does not compile.
  VxDataColumn(const VxDataColumn&) = default;
  VxDataColumn& operator=(const VxDataColumn&) & = default;
  /// @}

  /// The same cells without their type.
  operator VxUntypedColumn() const { return _untypedColumn; }

  /// @name Questions
  /// @{

  /// As the members of `VxUntypedColumn` of the same names.
  [[nodiscard]] bool isValid() const { return _untypedColumn.isValid(); }
  [[nodiscard]] std::optional<QuenfoldError> error() const { return _untypedColumn.error(); }
  [[nodiscard]] std::int64_t count() const { return _untypedColumn.count(); }
  [[nodiscard]] std::int64_t endIndex() const { return _untypedColumn.endIndex(); }
  /// @}

  /// The element in `row`; nothing if the cell is missing or of another kind, or there is no such row.
  [[nodiscard]] std::optional<Element> element(std::int64_t row) const {
    return _untypedColumn[row].template as<Element>();
  }
  /// As `element`, with `Element()` in place of nothing. Iteration reads the rows this way too.
  [[nodiscard]] Element operator[](std::int64_t row) const {
    std::optional<Element> found = element(row);
    return found ? std::move(*found) : Element();
  }
  /// All rows, as the subscript reads them; none for an invalid column.
  [[nodiscard]] std::vector<Element> toArray() const { return std::vector<Element>(this->begin(), this->end()); }

  /// @name Derived columns
  /// @{

  /// As the members of `VxUntypedColumn` of the same names, with the element type kept.
  VxDataColumn operator[](const VxUntypedColumn& mask) const { return from(_untypedColumn[mask]); }
  VxDataColumn operator[](const Range& rows) const { return from(_untypedColumn[rows]); }
  VxDataColumn dropMissing() const { return from(_untypedColumn.dropMissing()); }
  VxDataColumn fillMissing(const Element& element) const { return from(_untypedColumn.fillMissing(element)); }
  VxDataColumn dropDuplicates() const { return from(_untypedColumn.dropDuplicates()); }
  VxDataColumn prefix(std::int64_t length = 10) const { return from(_untypedColumn.prefix(length)); }
  VxDataColumn suffix(std::int64_t length = 10) const { return from(_untypedColumn.suffix(length)); }
  VxDataColumn sort(bool byIncreasingOrder = true) const { return from(_untypedColumn.sort(byIncreasingOrder)); }
  VxDataColumn copy() const { return from(_untypedColumn.copy()); }
  VxDataColumn materialize() const { return from(_untypedColumn.materialize()); }
  /// As `VxUntypedColumn::mapTo`.
  template <VxDataValueConvertible T>
  VxDataColumn<T> mapTo() const {
    return _untypedColumn.mapTo<T>();
  }
  /// @}

  /// Adds the rows of `other`; copies made earlier keep their rows.
  void append(const VxDataColumn& other) & { _untypedColumn.append(other._untypedColumn); }

  /// The column of what `transform(element)` answers: a convertible value, or an optional one, where nothing means a
  /// missing cell. Cells that are missing, or cannot be read, are missing in the result without a call.
  ///
  /// `transform` runs at once, on the caller's thread, in row order. If it throws, the result carries the error.
  template <std::invocable<Element> Transform>
  _MappedColumn<Transform, Element> map(Transform&& transform) const {
    using Answer = std::optional<typename _MappedColumn<Transform, Element>::value_type>;
    return _untypedColumn._map(true, [&](const QNFFeatureValue& value) {
      std::optional<Element> element = makeInstance<Element>(value);
      return element ? Answer(std::invoke(transform, std::move(*element))) : Answer();
    });
  }
  /// As `map`, but `transform` takes an optional element, and sees every row.
  template <std::invocable<std::optional<Element>> Transform>
  _MappedColumn<Transform, std::optional<Element>> mapMissing(Transform&& transform) const {
    return _untypedColumn._map(false, [&](const QNFFeatureValue& value) {
      return std::invoke(transform, value.isUndefined() ? std::nullopt : makeInstance<Element>(value));
    });
  }

  /// @name Statistics of a column of numbers
  /// @{

  /// They skip missing cells. Each gives nothing for an invalid column, and where there is no answer: for the least of
  /// no numbers, say, or a sum of integers that overflows. `std` and `stdev` are both the deviation of the population.
  [[nodiscard]] std::optional<Element> sum() const
    requires _Number<Element>
  {
    return statistic<Element>(&_UntypedColumn::sum);
  }
  [[nodiscard]] std::optional<Element> min() const
    requires _Number<Element>
  {
    return statistic<Element>(&_UntypedColumn::minimum);
  }
  [[nodiscard]] std::optional<Element> max() const
    requires _Number<Element>
  {
    return statistic<Element>(&_UntypedColumn::maximum);
  }
  [[nodiscard]] std::optional<double> mean() const
    requires _Number<Element>
  {
    return statistic<double>(&_UntypedColumn::mean);
  }
  [[nodiscard]] std::optional<double> stdev() const
    requires _Number<Element>
  {
    return statistic<double>(&_UntypedColumn::stdev);
  }
  [[nodiscard]] std::optional<double> std() const
    requires _Number<Element>
  {
    return stdev();
  }
  /// @}

  /// A chart of the cells.
  [[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show() const { return _untypedColumn.show(); }

  /// The first ten elements in square brackets, texts in quotes; or the reason why the column is invalid.
  [[nodiscard]] std::string description() const {
    if (!isValid()) return _untypedColumn.description();
    const bool holdsTexts = _untypedColumn.type() == VxDataValue::ValueType::string;
    return forms::preview(
        *this, [&](const Element& element) { return holdsTexts ? forms::inQuotes(textOf(element)) : textOf(element); });
  }
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, without attributes.
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(description()); }
  /// "count", and "type", which is the `std::type_index` of `Element`.
  [[nodiscard]] Mirror customMirror() const {
    return {{{"count", count()}, {"type", std::type_index(typeid(Element))}}};
  }

  VxUntypedColumn _untypedColumn;  ///< The cells.

 private:
  template <class Answer>
  std::optional<Answer> statistic(QNFFeatureValue (_UntypedColumn::*compute)() const) const {
    const auto answer = unaryDo(_untypedColumn._result, compute);
    return unaryDo(answer, std::nullopt, [](const QNFFeatureValue& value) { return VxDataValue(value).as<Answer>(); });
  }

  static std::string textOf(const Element& element) {
    if constexpr (std::same_as<Element, bool>)
      return element ? "true" : "false";
    else if constexpr (Describable<Element>)
      return std::string(element.description());
    else
      return VxDataValue(element).debugDescription();
  }
};

/// @name The element type of a column made from values
/// @{

/// A column made from values has the element type that stands for them.
template <_CellSource T>
VxDataColumn(std::initializer_list<T>) -> VxDataColumn<_ElementFor<T>>;
template <class Values>
  requires(!_Column<Values> && _CellRange<Values>)
VxDataColumn(Values&&) -> VxDataColumn<_ElementFor<std::ranges::range_value_t<Values>>>;
/// @}

}  // namespace quenfold
