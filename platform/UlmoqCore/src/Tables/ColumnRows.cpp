// The members of `Column` that select and append rows. Each treats all buffers alike, and skips the empty ones.

#include <cassert>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {
namespace {

/// Taken cells get a pool of their own when theirs has this many texts for each, so that a few keep no large one alive.
constexpr std::size_t mostTextsPerTakenCell = 64;

template <class Element>
Buffer<Element> sliceOf(const Buffer<Element>& buffer, std::size_t begin, std::size_t end) {
  return buffer.empty() ? buffer : buffer.slice(begin, end);
}

// `noRow` gives a zero element, which in a validity buffer marks a missing cell.
template <class Element>
Buffer<Element> gathered(std::span<const Element> elements, std::span<const Row> rows) {
  if (elements.empty()) return {};
  return generated<Element>(rows.size(), [elements, rows](std::size_t index) {
    return rows[index] == noRow ? Element() : elements[rows[index]];
  });
}

Validity takenValidity(std::span<const std::uint8_t> validity, std::span<const Row> rows) {
  if (!validity.empty()) return gathered(validity, rows);
  const auto isThere = [rows](std::size_t index) { return rows[index] != noRow; };
  // If all rows are there, the validity can stay empty; otherwise rows 2, `noRow` and 0 give 1, 0
  // and 1.
  if (sumsBeforeBlocks(rows.size(), isThere).back() == rows.size()) return {};
  return generated<std::uint8_t>(rows.size(), isThere);
}

template <class Element>
Buffer<Element> followedBy(const Buffer<Element>& buffer, const Buffer<Element>& more) {
  return more.empty() ? buffer : buffer.extended(more.span());
}

// Missing cells turn into undefined values, from which `ofMixed` works out the validity again.
Column boxed(const Column& column) {
  if (column.isMixed()) return column;
  return Column::ofMixed(generated<Value>(column.size(), [&](std::size_t row) { return column[row]; }));
}

}  // namespace

Column Column::slice(std::size_t begin, std::size_t end) const {
  assert(begin <= end && end <= size());
  Cells part{.type = type(),
             .size = end - begin,
             .validity = sliceOf(cells_->validity, begin, end),
             .integers = sliceOf(cells_->integers, begin, end),
             .reals = sliceOf(cells_->reals, begin, end),
             .codes = sliceOf(cells_->codes, begin, end),
             .pool = pool(),
             .values = sliceOf(cells_->values, begin, end)};
  if (!offsets().empty()) {
    // Offsets have to start at 0 again, so they are made anew. Cutting offsets 0, 2, 5, 6 from row
    // 1 to row 3 leaves 2, 5, 6, which become 0, 3, 4, and the children are cut from 2 to 6.
    const auto old = offsets().subspan(begin, part.size + 1);
    part.offsets = generated<std::uint64_t>(old.size(), [old](std::size_t row) { return old[row] - old.front(); });
    for (const Column& child : cells_->children) part.children.push_back(child.slice(old.front(), old.back()));
  }
  return Column(std::move(part));
}

Column Column::take(std::span<const Row> rows) const {
  // Without cells, each entry of `rows` can only be `noRow`. `gathered` would return empty buffers
  // for them instead of missing cells.
  if (size() == 0) return missing(type(), rows.size());
  Cells taken{.type = type(),
              .size = rows.size(),
              .validity = takenValidity(validity(), rows),
              .integers = gathered(integers(), rows),
              .reals = gathered(reals(), rows),
              .codes = gathered(codes(), rows),
              .pool = pool(),
              .values = gathered(values(), rows)};
  if (const auto old = offsets(); !old.empty()) {
    taken.offsets = offsetsOf(rows.size(), [&](std::size_t index) {
      return rows[index] == noRow ? 0 : old[rows[index] + 1] - old[rows[index]];
    });
    // The child rows to take, run after run. With old offsets 0, 2, 5 and rows 1, 0, the new
    // offsets are 0, 3, 5 and `inner` is 2, 3, 4, 0, 1. Each row fills its own stretch, so their
    // order does not matter.
    Rows inner(checkedRowCount(taken.offsets.span().back()));
    forEachRow(rows.size(), [&](std::size_t index) {
      if (rows[index] == noRow) return;
      std::iota(inner.data() + taken.offsets[index], inner.data() + taken.offsets[index + 1],
                static_cast<Row>(old[rows[index]]));
    });
    for (const Column& child : cells_->children) taken.children.push_back(child.take(inner));
  }
  const Column column(std::move(taken));
  // For 10 rows the limit is 640 texts: a pool of 1000 is replaced, one of 500 stays shared.
  return pool().size() > mostTextsPerTakenCell * rows.size() ? column.compacted() : column;
}

// Writes one text for each row without merging equal ones, so the code of a row is its number. The
// cells "ab", missing and "c" give the starts 0, 2, 2, 3 and the bytes "abc".
Column Column::compacted() const {
  if (pool().size() <= size()) return *this;
  const auto textAt = [&](std::size_t row) { return isMissing(row) ? std::string_view() : text(row); };
  RawVector<std::uint64_t> starts = offsetsOf(size(), [&](std::size_t row) { return textAt(row).size(); });
  RawVector<char> bytes(starts.back());
  forEachRow(size(), [&](std::size_t row) { std::ranges::copy(textAt(row), bytes.data() + starts[row]); });
  return ofTexts(generated<TextCode>(size(), [](std::size_t row) { return row; }),
                 {std::move(starts), std::move(bytes)}, cells_->validity);
}

Column Column::appending(const Column& other) const {
  const Type common = commonType(type(), other.type());
  // Once both sides have one type, their cells lie in the same kind of buffer and can be joined
  // end to end.
  return widened(common).appendingAlike(other.widened(common));
}

Column Column::appendingExactly(const Column& other) const {
  if (size() == 0) return other;
  if (other.size() == 0) return *this;
  // Integers next to reals count as a clash here, while `appending` would turn them into doubles.
  // An undefined side that is not mixed has only missing cells and can take the other's type.
  const bool typesClash = type() != other.type() && type() != Type::undefined && other.type() != Type::undefined;
  return typesClash || isMixed() || other.isMixed() ? boxed(*this).appendingAlike(boxed(other)) : appending(other);
}

Column Column::appendingAlike(const Column& other) const {
  if (size() == 0) return other;
  Cells both = *cells_;
  both.size = checkedRowCount(size() + other.size());
  both.integers = followedBy(both.integers, other.cells_->integers);
  both.reals = followedBy(both.reals, other.cells_->reals);
  both.values = followedBy(both.values, other.cells_->values);
  if (!validity().empty() || !other.validity().empty()) {
    // Cells that were present by default must be written out as ones before the bytes of `other`
    // can follow.
    if (validity().empty()) both.validity = filled<std::uint8_t>(size(), 1);
    both.validity = both.validity.extended(other.size(), [&](std::size_t row) { return !other.isMissing(row); });
  }
  if (pool().isSameAs(other.pool())) {
    both.codes = followedBy(both.codes, other.cells_->codes);
  } else {
    // Compacting first keeps a short slice from bringing a large pool along. With 10 texts in this
    // pool, code 3 of `more` becomes 13.
    const Column more = other.compacted();
    both.pool = pool().extended(more.pool());
    both.codes = both.codes.extended(more.size(), [codes = more.codes(), shift = pool().size()](std::size_t row) {
      return static_cast<TextCode>(codes[row] + shift);
    });
  }
  if (!offsets().empty()) {
    // The first offset of `other` is left out, since the last one here takes its place: 0, 2 and
    // 0, 1, 4 give 0, 2, 3, 6.
    both.offsets = both.offsets.extended(other.size(),
                                         [&](std::size_t row) { return offsets().back() + other.offsets()[row + 1]; });
    for (std::size_t child = 0; child < both.children.size(); ++child)
      both.children[child] = both.children[child].appendingExactly(other.cells_->children[child]);
  }
  return Column(std::move(both));
}

}  // namespace quenfold::ulmoq
