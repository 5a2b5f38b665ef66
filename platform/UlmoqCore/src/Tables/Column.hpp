#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Tables/Buffer.hpp"
#include "Tables/TextPool.hpp"
#include "Values/Value.hpp"

namespace quenfold::ulmoq {

/// One byte for each cell: 1 if it is present, 0 if it is missing. Empty stands for all present.
using Validity = Buffer<std::uint8_t>;

/// An immutable run of cells of one type, in typed buffers. Copies share them, and can be read from any thread.
///
///     const Column price = Column::ofReals(std::move(numbers));    // no copy
///     for (std::size_t row = 0; row < price.size(); ++row)
///       if (!price.isMissing(row)) total += price.reals()[row];
///
/// What a buffer holds for a missing cell means nothing; in particular, its text code must not be looked up.
/// `ColumnBuilder` makes a column from values.
class Column {
 public:
  /// An undefined column without cells.
  Column();

  /// @name Making a column of buffers
  /// They trust their arguments to agree in size, and codes and offsets to be in range.
  /// @{
  [[nodiscard]] static Column ofIntegers(Buffer<std::int64_t> integers, Validity validity = {});
  [[nodiscard]] static Column ofReals(Buffer<double> reals, Validity validity = {});
  [[nodiscard]] static Column ofTexts(Buffer<TextCode> codes, TextPool pool, Validity validity = {});
  /// The list of a row is the cells of `elements` from `offsets[row]` up to `offsets[row + 1]`: none, if it is missing.
  [[nodiscard]] static Column ofLists(Buffer<std::uint64_t> offsets, Column elements, Validity validity = {});
  /// The same for dictionaries. The keys of each row are distinct.
  [[nodiscard]] static Column ofDictionaries(Buffer<std::uint64_t> offsets, Column keys, Column elements,
                                             Validity validity = {});
  /// Each value is an array or undefined.
  [[nodiscard]] static Column ofArrays(RawVector<Value> arrays);
  /// Values of several types. Only the keys and elements of another column may be like that.
  [[nodiscard]] static Column ofMixed(RawVector<Value> values);
  /// `count` missing cells.
  [[nodiscard]] static Column missing(Type type, std::size_t count);
  /// @}

  /// Undefined if the column is mixed, or has only missing cells and no type.
  [[nodiscard]] Type type() const { return cells_->type; }
  [[nodiscard]] bool isNumeric() const { return type() == Type::integer || type() == Type::real; }
  [[nodiscard]] bool isMixed() const { return type() == Type::undefined && !cells_->values.empty(); }
  [[nodiscard]] std::size_t size() const { return cells_->size; }

  [[nodiscard]] bool isMissing(std::size_t row) const { return !validity().empty() && !validity()[row]; }
  /// Counts them.
  [[nodiscard]] std::size_t missingCount() const;
  /// The cell of any type at `row`, which must be in range.
  [[nodiscard]] Value operator[](std::size_t row) const;
  /// The present cell of a numeric column.
  [[nodiscard]] double number(std::size_t row) const {
    return type() == Type::real ? reals()[row] : static_cast<double>(integers()[row]);
  }
  /// The present cell of a text column. It lives as long as the column.
  [[nodiscard]] std::string_view text(std::size_t row) const { return pool()[codes()[row]]; }

  /// @name The buffers
  /// Each is empty unless the column is of its kind.
  /// @{
  /// Empty if no cell is missing; if it is not, there may still be none.
  [[nodiscard]] std::span<const std::uint8_t> validity() const { return cells_->validity.span(); }
  [[nodiscard]] std::span<const std::int64_t> integers() const { return cells_->integers.span(); }
  [[nodiscard]] std::span<const double> reals() const { return cells_->reals.span(); }
  [[nodiscard]] std::span<const TextCode> codes() const { return cells_->codes.span(); }
  [[nodiscard]] const TextPool& pool() const { return cells_->pool; }
  /// Of lists and dictionaries: one more than there are rows, from 0 to the size of `elements`.
  [[nodiscard]] std::span<const std::uint64_t> offsets() const { return cells_->offsets.span(); }
  /// Of arrays and mixed columns.
  [[nodiscard]] std::span<const Value> values() const { return cells_->values.span(); }
  /// @}

  /// The elements of all lists, or the values of all dictionaries, end to end. Only for those two types.
  [[nodiscard]] const Column& elements() const { return cells_->children.back(); }
  /// The keys of all dictionaries, end to end. Only for that type.
  [[nodiscard]] const Column& keys() const { return cells_->children.front(); }

  /// The cells from `begin` up to `end`, which must be in range. It shares the buffers.
  [[nodiscard]] Column slice(std::size_t begin, std::size_t end) const;
  /// The cells at `rows`, each of which is in range or `noRow`.
  [[nodiscard]] Column take(std::span<const Row> rows) const;
  /// These cells, then those of `other`. A chain of appends takes linear time. Throws `Error` unless the types have a
  /// `commonType`.
  [[nodiscard]] Column appending(const Column& other) const;
  /// The same cells as `wider`, which is the `commonType` of this column's type and another.
  [[nodiscard]] Column widened(Type wider) const;
  /// The same cells, with a pool of their own if theirs has more texts than there are rows.
  [[nodiscard]] Column compacted() const;

 private:
  struct Cells {
    Type type = Type::undefined;
    std::size_t size = 0;
    Validity validity;
    Buffer<std::int64_t> integers;
    Buffer<double> reals;
    Buffer<TextCode> codes;
    TextPool pool;
    Buffer<std::uint64_t> offsets;
    std::vector<Column> children;
    Buffer<Value> values;
  };

  explicit Column(Cells cells);
  [[nodiscard]] static Column ofValues(Type type, RawVector<Value> values);
  /// Appends a column of the same type, and mixed if this one is.
  [[nodiscard]] Column appendingAlike(const Column& other) const;
  /// Appends keys or elements, all of which keep their types.
  [[nodiscard]] Column appendingExactly(const Column& other) const;

  std::shared_ptr<const Cells> cells_;
};

/// The type that holds cells of both types: a double for an integer and a double, and the other for undefined.
/// Throws `Error` if there is none.
[[nodiscard]] Type commonType(Type first, Type second);

}  // namespace quenfold::ulmoq
