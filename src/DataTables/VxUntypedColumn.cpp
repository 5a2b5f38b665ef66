/*
 * A column whose cell type is known only at run time, held as a live column or as the error that
 * replaced it. Most operations go through `derived`, which applies them to the live column and
 * wraps the answer as a new column, so calls can be chained and checked at the end. Simple readers
 * give substitutes for a failed column, such as a count of -1. `append` is the exception that
 * replaces what this object holds.
 */
#include <algorithm>
#include <span>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/VxUntypedColumn.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/QNFTable.hpp>

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

/// What `operation` makes of the live column and the arguments.
template <class Operation, class... Arguments>
VxUntypedColumn derived(const VxUntypedColumn& source, Operation operation, const Arguments&... arguments) {
  // `std::invoke` accepts member pointers, lambdas and free functions alike, which is why the
  // callers below can pass any of them. The arguments are captured by reference, as they are used
  // before this call returns.
  return VxUntypedColumn(
      unaryDo(source._result, [&](const _UntypedColumn& live) { return std::invoke(operation, live, arguments...); }));
}

template <class Operation>
VxUntypedColumn cut(const VxUntypedColumn& source, Operation operation, std::int64_t length) {
  // Has to come before the cast below, which would turn -1 into 18446744073709551615. It also
  // comes before the column's own state, so a bad length is reported even for a failed column.
  if (length < 1) return VxUntypedColumn(QuenfoldError::generic("A length of at least one must be specified."));
  return derived(source, operation, static_cast<std::uint64_t>(length));
}

/// The core slices only tables, so the column goes through one.
_UntypedColumn sliced(const _UntypedColumn& column, const Range& rows) {
  // Any name would serve, as the table is temporary; it only has to be the same when the column is
  // put in and taken out.
  const std::string name = "col";
  // The range is resolved against the number of cells, which is the number of rows of the
  // temporary table.
  const Range::Bounds bounds = rows.relativeTo(column.count());
  QNFTable table;
  table.addColumn(name, column._impl());
  const std::optional<QNFTable> slice = _attempt([&] { return table.slice(bounds.lowerBound, bounds.upperBound); });
  if (!slice) throw QuenfoldError::type("DataTable has no column named " + forms::inQuotes(name));
  return _UntypedColumn(slice->column(name));
}

}  // namespace

// A default column is a failed one, not an empty one: its count is -1 and its type invalid.
VxUntypedColumn::VxUntypedColumn() : _ResultHolder(QuenfoldError::type("Column initialized as invalid")) {}

// The span only borrows the list's cells, which live until the constructor has finished.
VxUntypedColumn::VxUntypedColumn(std::initializer_list<VxDataValue> cells) : VxUntypedColumn(std::span(cells)) {}

// The cells are built inside `nullaryDo`, so the outcome of building them is held as a result. The
// constructor from a core column has nothing left to build and stores a value outright.
VxUntypedColumn::VxUntypedColumn(const Range& range)
    : _ResultHolder(nullaryDo([&] { return _UntypedColumn(range); })) {}

VxUntypedColumn::VxUntypedColumn(QNFColumn impl)
    : _ResultHolder(_ResultType<_UntypedColumn>::value(_UntypedColumn(std::move(impl)))) {}

VxUntypedColumn VxUntypedColumn::repeating(const VxDataValue& value, std::int64_t count) {
  return VxUntypedColumn(nullaryDo([&] { return _UntypedColumn::repeating(value, count); }));
}

// The static functions from here on convert the cells and return an untyped column. The members of
// the same names without arguments return an optional typed column instead.
VxUntypedColumn VxUntypedColumn::ints(const VxUntypedColumn& column) { return column.converted(ValueType::int_); }
VxUntypedColumn VxUntypedColumn::doubles(const VxUntypedColumn& column) { return column.converted(ValueType::double_); }
VxUntypedColumn VxUntypedColumn::strings(const VxUntypedColumn& column) { return column.converted(ValueType::string); }

VxUntypedColumn VxUntypedColumn::sequences(const VxUntypedColumn& column) {
  return column.converted(ValueType::sequence);
}

VxUntypedColumn VxUntypedColumn::dictionaries(const VxUntypedColumn& column) {
  return column.converted(ValueType::dictionary);
}

VxUntypedColumn VxUntypedColumn::multiArrays(const VxUntypedColumn& column) {
  return column.converted(ValueType::multiArray);
}

// -1 marks a failed column, as 0 is a proper count for an empty one.
std::int64_t VxUntypedColumn::count() const { return unaryDo(_result, -1, &_UntypedColumn::count); }

ValueType VxUntypedColumn::type() const { return unaryDo(_result, ValueType::invalid, &_UntypedColumn::type); }

std::optional<_UntypedColumn> VxUntypedColumn::underlyingColumn() const {
  return isValid() ? std::optional(_result.get()) : std::nullopt;
}

VxDataValue VxUntypedColumn::operator[](std::int64_t row) const {
  // A row outside the column gives an invalid cell. For a failed column the count is -1, so the
  // test fails for every row and `_result.get()` is not reached.
  return row >= 0 && row < count() ? _result.get().valueAtIndex(row) : VxDataValue();
}

VxUntypedColumn VxUntypedColumn::operator[](const VxUntypedColumn& mask) const {
  // Needs both columns live, hence `binaryDo`: the mask can carry an error just as this column
  // can.
  return VxUntypedColumn(binaryDo(_result, mask._result, &_UntypedColumn::filter));
}

VxUntypedColumn VxUntypedColumn::operator[](const Range& rows) const { return derived(*this, sliced, rows); }

std::vector<VxDataValue> VxUntypedColumn::toArray() const { return std::vector<VxDataValue>(begin(), end()); }

std::optional<VxDataColumn<std::int64_t>> VxUntypedColumn::ints() const { return column<std::int64_t>(); }
std::optional<VxDataColumn<double>> VxUntypedColumn::doubles() const { return column<double>(); }
std::optional<VxDataColumn<std::string>> VxUntypedColumn::strings() const { return column<std::string>(); }
std::optional<VxDataColumn<_SequenceType>> VxUntypedColumn::sequences() const { return column<_SequenceType>(); }
std::optional<VxDataColumn<_DictionaryType>> VxUntypedColumn::dictionaries() const { return column<_DictionaryType>(); }
std::optional<VxDataColumn<_MultiArrayType>> VxUntypedColumn::multiArrays() const { return column<_MultiArrayType>(); }

VxUntypedColumn VxUntypedColumn::dropMissing() const { return derived(*this, &_UntypedColumn::dropMissingValues); }
VxUntypedColumn VxUntypedColumn::dropDuplicates() const { return derived(*this, &_UntypedColumn::dropDuplicates); }
VxUntypedColumn VxUntypedColumn::copy() const { return derived(*this, &_UntypedColumn::copy); }

VxUntypedColumn VxUntypedColumn::fillMissing(const VxDataValue& value) const {
  // A lambda is used because the value first has to become a core value, which happens only if the
  // column is live.
  return derived(*this, [&](const _UntypedColumn& live) { return live.fillMissing(value.featureValue()); });
}

VxUntypedColumn VxUntypedColumn::prefix(std::int64_t length) const {
  return cut(*this, &_UntypedColumn::prefix, length);
}

VxUntypedColumn VxUntypedColumn::suffix(std::int64_t length) const {
  return cut(*this, &_UntypedColumn::suffix, length);
}

VxUntypedColumn VxUntypedColumn::sort(bool byIncreasingOrder) const {
  return derived(*this, &_UntypedColumn::sorted, byIncreasingOrder);
}

// Acts on the column held and returns this object's copy, not a newly derived column, so calls can
// still be chained.
VxUntypedColumn VxUntypedColumn::materialize() const {
  _result.get().materialize();
  return *this;
}

// Limited to named objects, since the change to a temporary would be lost. Whatever comes back
// replaces the held result, be it the longer column or a failure.
void VxUntypedColumn::append(const VxUntypedColumn& other) & {
  _result = binaryDo(_result, other._result, &_UntypedColumn::appending);
}

// A failed column gives just the reason, without the rest of the error's description.
std::string VxUntypedColumn::description() const { return isValid() ? _result.get().description() : error()->reason(); }

Mirror VxUntypedColumn::customMirror() const { return {{{"count", count()}, {"type", type()}}}; }

std::string VxUntypedColumn::plainName(const std::type_info& type) {
  // Comes first because `std::int64_t` is another name for `long` or `long long`, depending on the
  // platform. Where it is `long`, a `long long` falls to the next test and is called "Int64";
  // where it is `long long`, this test takes it as "Int".
  if (type == typeid(std::int64_t)) return "Int";
  // The other whole numbers by their widths.
  if (type == typeid(long long)) return "Int64";
  if (type == typeid(std::int32_t)) return "Int32";
  if (type == typeid(std::int16_t)) return "Int16";
  if (type == typeid(std::int8_t)) return "Int8";
  // Both spellings are tested, as the fixed-width type may be either `unsigned long` or `unsigned
  // long long`.
  if (type == typeid(std::uint64_t) || type == typeid(unsigned long long)) return "UInt64";
  if (type == typeid(std::uint32_t)) return "UInt32";
  if (type == typeid(std::uint16_t)) return "UInt16";
  if (type == typeid(std::uint8_t)) return "UInt8";
  if (type == typeid(bool)) return "Bool";
  if (type == typeid(double)) return "Double";
  if (type == typeid(std::string)) return "String";
  if (type == typeid(VxDataValue::SequenceType)) return "SequenceType";
  if (type == typeid(VxDataValue::DictionaryType)) return "DictionaryType";
  if (type == typeid(VxDataValue::MultiArrayType)) return "MultiArrayType";
  return forms::plainName(type);
}

// Reports through a failed column and does not throw, so a mapping to an unsupported type can be
// checked like any other result.
VxUntypedColumn VxUntypedColumn::unmappable(const std::string& typeName) {
  return VxUntypedColumn(QuenfoldError::type("Unable to map to type " + typeName + "."));
}

VxUntypedColumn VxUntypedColumn::converted(ValueType type) const {
  // The conversion of cells is left to the live column; only the type is translated into the
  // core's terms here.
  return derived(*this, &_UntypedColumn::toType, featureValueType(type));
}

VxUntypedColumn VxUntypedColumn::converted(ValueType type, bool (*isReadable)(const VxDataValue&),
                                           const std::string& typeName) const {
  const VxUntypedColumn result = converted(type);
  // The column type says nothing about the elements inside a sequence, so only this case needs a
  // look at the cells.
  if (type != ValueType::sequence) return result;
  // Missing cells say nothing about the elements, so the first valid one serves as the sample.
  // Later cells are not examined.
  const auto first = std::ranges::find_if(result, &VxDataValue::isValid);
  // Without any valid cell there is nothing to contradict the requested type, and the column
  // passes.
  if (first == result.end() || isReadable(*first)) return result;
  return VxUntypedColumn(
      QuenfoldError::type("Unable to map Elements in the given SequenceType to type " + typeName + "."));
}

VxUntypedColumn VxUntypedColumn::mapped(QNFColumn::Transform transform, bool skipUndefined, ValueType type) const {
  // `type` goes along because the live column is told the type of the mapped cells and is not left
  // to find it from them.
  return derived(*this, &_UntypedColumn::map, transform, skipUndefined, type);
}

}  // namespace quenfold
