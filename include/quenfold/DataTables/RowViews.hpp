#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Kembrik/AttributedString.hpp>
#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>
#include <quenfold/Wrappers/_IndexIterator.hpp>

/// The read-only views of a table's names and of one of its rows. Each is a value that is cheap to copy, outlives its
/// table and never changes. A position that is out of range throws `QuenfoldError::generic`.
namespace quenfold {

/// Something for each column of a table, found by canonical equivalence of the name.
template <class T>
using _ByColumnName = std::map<std::string, T, kembrik::CanonicalLess>;

/// What the views of a table have in common: each is a random-access range with three descriptions.
template <class View, class Element>
class _TableView : public _IndexedCollection<View, Element> {
 public:
  /// The number of elements.
  [[nodiscard]] std::int64_t count() const { return this->size(); }
  /// Whether there are none.
  [[nodiscard]] bool isEmpty() const { return this->empty(); }
  /// The elements, in order.
  [[nodiscard]] std::vector<Element> toArray() const { return std::vector<Element>(this->begin(), this->end()); }
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return static_cast<const View&>(*this).description(); }
  /// The `description`, without attributes.
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(debugDescription()); }
};

/// `VxDataTable::ColumnNames`: the names of a table's columns, in order. They compare by canonical equivalence.
class _ColumnNames : public _TableView<_ColumnNames, std::string> {
 public:
  /// A view of a core list of texts.
  explicit _ColumnNames(QNFSequence names = {}) : names_(std::move(names)) {}

  /// The core's list.
  [[nodiscard]] const QNFSequence& _names() const { return names_; }
  /// The number of names.
  [[nodiscard]] std::int64_t endIndex() const { return names_.size(); }
  /// The name at `position`.
  [[nodiscard]] std::string operator[](std::int64_t position) const;
  /// Whether a column has this name.
  [[nodiscard]] bool contains(std::string_view name) const;
  /// All names as string literals in square brackets.
  [[nodiscard]] std::string description() const;

  /// The same names in the same order.
  friend bool operator==(const _ColumnNames& left, const _ColumnNames& right);

 private:
  QNFSequence names_;
};

/// `VxDataTable::Row::Values`: the cells of a row, in the order of the columns.
class _RowValues : public _TableView<_RowValues, VxDataValue> {
 public:
  /// A view of a core list.
  explicit _RowValues(QNFSequence values = {}) : values_(std::move(values)) {}

  /// The number of cells.
  [[nodiscard]] std::int64_t endIndex() const { return values_.size(); }
  /// The cell at `position`.
  [[nodiscard]] VxDataValue operator[](std::int64_t position) const;
  /// The first ten cells in square brackets.
  [[nodiscard]] std::string description() const;

  /// Equal cells in the same order.
  friend bool operator==(const _RowValues& left, const _RowValues& right);

 private:
  QNFSequence values_;
};

/// A cell with the name of its column.
struct _RowEntry {
  std::string key;    ///< The name of the column.
  VxDataValue value;  ///< The cell.
};

/// `VxDataTable::Row`: the cells of one row, by name or in the order of the columns.
///
///     for (const auto& [name, cell] : row) std::cout << name << ": " << cell << '\n';
///     std::optional<double> price = row.get<double>("price");
class _TableRow : public _TableView<_TableRow, _RowEntry> {
 public:
  using Values = _RowValues;  ///< The cells alone.

  /// A row without names or cells.
  _TableRow();
  /// `values` under `names`, whose positions are `indices`.
  _TableRow(_ColumnNames names, std::shared_ptr<const _ByColumnName<std::int64_t>> indices, Values values)
      : names_(std::move(names)), indices_(std::move(indices)), values_(std::move(values)) {}

  /// The names of the columns.
  [[nodiscard]] _ColumnNames keys() const { return names_; }
  /// The cells.
  [[nodiscard]] Values values() const { return values_; }
  /// The number of cells.
  [[nodiscard]] std::int64_t endIndex() const { return values_.endIndex(); }
  /// The position of the column `key`, if there is one.
  [[nodiscard]] std::optional<std::int64_t> indexForKey(std::string_view key) const;

  /// The cell at `position`, with its name.
  [[nodiscard]] _RowEntry operator[](std::int64_t position) const;
  /// The cell of the column `key`, which may be a missing one; nothing if the row has no such cell.
  [[nodiscard]] std::optional<VxDataValue> operator[](std::string_view key) const;
  /// The cell of the column `key` as a `T`; nothing if there is none, or it is missing or of another kind.
  template <VxDataValueConvertible T>
  [[nodiscard]] std::optional<T> get(std::string_view key) const {
    const std::optional<VxDataValue> cell = (*this)[key];
    return cell ? cell->as<T>() : std::nullopt;
  }

  /// Every name with its cell, in square brackets.
  [[nodiscard]] std::string description() const;

  /// Equal cells under the same names, from whichever table.
  friend bool operator==(const _TableRow& left, const _TableRow& right) {
    return left.names_ == right.names_ && left.values_ == right.values_;
  }

 private:
  _ColumnNames names_;
  std::shared_ptr<const _ByColumnName<std::int64_t>> indices_;
  Values values_;
};

}  // namespace quenfold
