#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <Kembrik/Unicode.hpp>

#include "Tables/Column.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {

/// Named columns of one length. Copies share the cells. Names are distinct, and match by canonical equivalence.
///
/// Whatever takes a name throws `Error` if there is no such column, and a failed change leaves the table as it was.
class Table {
 public:
  Table() = default;
  /// Adds each column in turn.
  Table(std::initializer_list<std::pair<std::string, Column>> columns);

  /// Zero if there are no columns.
  [[nodiscard]] std::size_t rowCount() const { return columns_.empty() ? 0 : columns_.front().size(); }
  [[nodiscard]] std::size_t columnCount() const { return columns_.size(); }
  [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
  [[nodiscard]] const std::vector<Column>& columns() const { return columns_; }

  /// The column of that name, or null.
  [[nodiscard]] const Column* find(std::string_view name) const;
  [[nodiscard]] const Column& column(std::string_view name) const { return columns_[positionOf(name)]; }
  [[nodiscard]] std::size_t positionOf(std::string_view name) const;
  /// `name` if no column has it; otherwise `name` with the first free suffix of ".1", ".2" and so on.
  [[nodiscard]] std::string unusedName(std::string_view name) const;
  /// Throws `Error` if a column has that name.
  void requireUnused(std::string_view name) const;
  /// The cells of one row. Throws `Error` if it is out of range.
  [[nodiscard]] List row(std::size_t index) const;

  /// Adds a last column. Throws `Error` if the name is taken, or the length differs from that of the others.
  void add(std::string name, Column column);
  void remove(std::string_view name);
  /// Throws `Error` if another column has the new name.
  void rename(std::string_view name, std::string newName);
  /// Puts another column of the same length in the place of one.
  void replace(std::string_view name, Column column);

  /// The named columns in the order given, each once.
  [[nodiscard]] Table select(std::span<const std::string> names) const;
  /// The rows from `begin` up to `end`, which must be in range. It shares the buffers.
  [[nodiscard]] Table slice(std::size_t begin, std::size_t end) const;
  /// The given rows, each of which is in range or `noRow`.
  [[nodiscard]] Table take(std::span<const Row> rows) const;
  /// These rows, then those of `other`, which has the same names in any order, or no columns. A chain of appends takes
  /// linear time.
  [[nodiscard]] Table appending(const Table& other) const;

 private:
  void requireLength(std::string_view name, const Column& column) const;

  std::vector<std::string> names_;
  std::vector<Column> columns_;
  std::unordered_map<std::string, std::size_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> positions_;
};

/// The result of `body`. If that throws an `Error`, the column's name is put before its message.
template <class Body>
auto inColumn(std::string_view name, const Body& body) {
  try {
    return body();
  } catch (const Error& error) {
    throw Error("Column '{}': {}", quotation(name), error.marked());
  }
}

}  // namespace quenfold::ulmoq
