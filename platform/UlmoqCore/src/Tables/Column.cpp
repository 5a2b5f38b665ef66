/*
 * Puts typed buffers together into immutable columns, reads single cells back as values and moves
 * cells to a wider type. Each factory ends in the one constructor that moves a filled `Cells`
 * behind a shared pointer to const, so nothing changes it afterwards. Reading asks the validity
 * first and then the buffer that the type selects; lists and dictionaries find their contents in
 * child columns through offsets.
 */
#include "Tables/Column.hpp"

#include <cassert>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {

Column::Column() : Column(Cells{}) {}

Column::Column(Cells cells) : cells_(std::make_shared<const Cells>(std::move(cells))) {
  checkedRowCount(size());
  assert(validity().empty() || validity().size() == size());
}

Column Column::ofIntegers(Buffer<std::int64_t> integers, Validity validity) {
  return Column({.type = Type::integer, .size = integers.size(), .validity = validity, .integers = integers});
}

Column Column::ofReals(Buffer<double> reals, Validity validity) {
  return Column({.type = Type::real, .size = reals.size(), .validity = validity, .reals = reals});
}

Column Column::ofTexts(Buffer<TextCode> codes, TextPool pool, Validity validity) {
  return Column({.type = Type::text, .size = codes.size(), .validity = validity, .codes = codes, .pool = pool});
}

// Even without rows there is one offset, 0, which the assertion reads. Offsets of 0, 2, 2 and 5
// make three rows with 2, 0 and 3 elements.
Column Column::ofLists(Buffer<std::uint64_t> offsets, Column elements, Validity validity) {
  assert(offsets[0] == 0 && offsets.span().back() == elements.size());
  return Column({.type = Type::list,
                 .size = offsets.size() - 1,
                 .validity = validity,
                 .offsets = offsets,
                 .children = {elements}});
}

// The order of the children counts: `keys()` reads the first and `elements()` the last.
Column Column::ofDictionaries(Buffer<std::uint64_t> offsets, Column keys, Column elements, Validity validity) {
  assert(offsets[0] == 0 && offsets.span().back() == keys.size() && keys.size() == elements.size());
  return Column({.type = Type::dictionary,
                 .size = offsets.size() - 1,
                 .validity = validity,
                 .offsets = offsets,
                 .children = {keys, elements}});
}

Column Column::ofArrays(RawVector<Value> arrays) { return ofValues(Type::array, std::move(arrays)); }

Column Column::ofMixed(RawVector<Value> values) { return ofValues(Type::undefined, std::move(values)); }

Column Column::ofValues(Type type, RawVector<Value> values) {
  // The validity has to be worked out before `values` is moved into the column.
  Validity validity =
      generated<std::uint8_t>(values.size(), [&](std::size_t row) { return !values[row].isUndefined(); });
  return Column({.type = type, .size = values.size(), .validity = validity, .values = std::move(values)});
}

Column Column::missing(Type type, std::size_t count) {
  const Validity none = filled<std::uint8_t>(checkedRowCount(count), 0);
  switch (type) {
    case Type::integer: return ofIntegers(filled<std::int64_t>(count, 0), none);
    case Type::real: return ofReals(filled(count, 0.0), none);
    case Type::text: return ofTexts(filled<TextCode>(count, 0), {}, none);
    // `count` rows need `count + 1` offsets. All are 0, so each row is an empty run of the empty
    // child.
    case Type::list: return ofLists(filled<std::uint64_t>(count + 1, 0), {}, none);
    case Type::dictionary: return ofDictionaries(filled<std::uint64_t>(count + 1, 0), {}, {}, none);
    case Type::array: return ofArrays(RawVector<Value>(count));
    case Type::undefined: break;
  }
  // No values are stored here, which is how `isMixed` tells such a column from a mixed one.
  return Column({.size = count, .validity = none});
}

std::size_t Column::missingCount() const { return static_cast<std::size_t>(std::ranges::count(validity(), 0)); }

Value Column::operator[](std::size_t row) const {
  assert(row < size());
  // This must come first: the code of a missing text may point at nothing in the pool, and an
  // undefined column that is not mixed has no buffer to read.
  if (isMissing(row)) return {};
  switch (type()) {
    case Type::integer: return integers()[row];
    case Type::real: return reals()[row];
    case Type::text: return text(row);
    case Type::list: {
      List list;
      list.reserve(offsets()[row + 1] - offsets()[row]);
      for (auto index = offsets()[row]; index < offsets()[row + 1]; ++index) list.push_back(elements()[index]);
      return list;
    }
    case Type::dictionary: {
      Dictionary dictionary;
      for (auto index = offsets()[row]; index < offsets()[row + 1]; ++index)
        dictionary.set(keys()[index], elements()[index]);
      return dictionary;
    }
    case Type::array:
    case Type::undefined: break;
  }
  return values()[row];
}

Column Column::widened(Type wider) const {
  if (wider == type()) return *this;
  if (type() == Type::undefined) return missing(wider, size());
  assert(type() == Type::integer && wider == Type::real);
  // Missing cells are converted along with the others, as the shared validity still hides them.
  return ofReals(generated<double>(size(), [cells = integers()](std::size_t row) { return cells[row]; }),
                 cells_->validity);
}

// Text with undefined gives text and integer with real gives real, in either order; text with
// integer throws.
Type commonType(Type first, Type second) {
  const auto isNumeric = [](Type type) { return type == Type::integer || type == Type::real; };
  if (first == second || second == Type::undefined) return first;
  if (first == Type::undefined) return second;
  if (isNumeric(first) && isNumeric(second)) return Type::real;
  throw Error("Values of type {} and of type {} cannot stand in one column.", nameOf(first), nameOf(second));
}

}  // namespace quenfold::ulmoq
