/*
 * Keeps names and columns in two parallel vectors, with `positions_` mapping each name to its
 * index in both. Every change has to update the three together, and the checks for names and
 * lengths run before anything is touched. Selections and appends build a new table and leave their
 * sources alone.
 */
#include "Tables/Table.hpp"

#include "Values/Error.hpp"

namespace quenfold::ulmoq {

Table::Table(std::initializer_list<std::pair<std::string, Column>> columns) {
  for (const auto& [name, column] : columns) add(name, column);
}

const Column* Table::find(std::string_view name) const {
  const auto entry = positions_.find(name);
  return entry == positions_.end() ? nullptr : &columns_[entry->second];
}

std::size_t Table::positionOf(std::string_view name) const {
  const auto entry = positions_.find(name);
  if (entry == positions_.end()) throw Error("The table has no column named '{}'.", quotation(name));
  return entry->second;
}

std::string Table::unusedName(std::string_view name) const {
  std::string candidate(name);
  // If "a" and "a.1" are taken, the result is "a.2".
  for (std::size_t suffix = 1; find(candidate); ++suffix) candidate = fmt::format("{}.{}", name, suffix);
  return candidate;
}

List Table::row(std::size_t index) const {
  if (index >= rowCount()) throw Error("Row {} is out of range for a table of {} rows.", index, rowCount());
  List cells;
  cells.reserve(columnCount());
  for (const Column& column : columns_) cells.push_back(column[index]);
  return cells;
}

void Table::add(std::string name, Column column) {
  requireUnused(name);
  requireLength(name, column);
  // `columnCount()` is the new column's index only until the column is pushed, and `name` must be
  // copied here before it is moved from.
  positions_.emplace(name, columnCount());
  names_.push_back(std::move(name));
  columns_.push_back(std::move(column));
}

void Table::remove(std::string_view name) {
  const std::size_t removed = positionOf(name);
  positions_.erase(names_[removed]);
  // Columns after the removed one move down by one: removing position 1 of 4 turns 2 and 3 into 1
  // and 2.
  for (auto& [other, position] : positions_) position -= position > removed;
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(removed));
  columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(removed));
}

void Table::rename(std::string_view name, std::string newName) {
  const std::size_t position = positionOf(name);
  // A new spelling of the same name would find the column itself and be refused, so it skips the
  // check.
  if (!kembrik::canonicallyEqual(name, newName)) requireUnused(newName);
  // The old entry must go first: `emplace` does nothing when an equal key exists, which would keep
  // the old spelling or, after the erase, lose the entry.
  positions_.erase(names_[position]);
  positions_.emplace(newName, position);
  names_[position] = std::move(newName);
}

void Table::replace(std::string_view name, Column column) {
  const std::size_t position = positionOf(name);
  // The replaced column still counts, so even the only column of a table cannot change its length.
  requireLength(name, column);
  columns_[position] = std::move(column);
}

Table Table::select(std::span<const std::string> names) const {
  Table selected;
  for (const std::string& name : names) {
    const std::size_t position = positionOf(name);
    // The result takes the table's own spelling of a name, not the one asked for. A repeated name
    // is skipped.
    if (!selected.find(name)) selected.add(names_[position], columns_[position]);
  }
  return selected;
}

Table Table::slice(std::size_t begin, std::size_t end) const {
  // The copy brings the names and positions along, which stay valid because each column is
  // replaced in its place.
  Table part = *this;
  for (Column& column : part.columns_) column = column.slice(begin, end);
  return part;
}

Table Table::take(std::span<const Row> rows) const {
  Table taken = *this;
  for (Column& column : taken.columns_) column = column.take(rows);
  return taken;
}

Table Table::appending(const Table& other) const {
  if (columns_.empty()) return other;
  if (other.columns_.empty()) return *this;
  // Names are compared in both directions, since either table may have one that the other lacks.
  for (const auto& [having, lacking] : {std::pair{this, &other}, {&other, this}})
    for (const std::string& name : having->names_)
      if (!lacking->find(name))
        throw Error("The tables cannot be appended: only one has a column named '{}'.", quotation(name));

  Table both = *this;
  for (std::size_t position = 0; position < columnCount(); ++position) {
    // Columns are matched by name, so the result has this table's order and spelling.
    both.columns_[position] =
        inColumn(names_[position], [&] { return columns_[position].appending(other.column(names_[position])); });
  }
  return both;
}

void Table::requireUnused(std::string_view name) const {
  if (find(name)) throw Error("The table already has a column named '{}'.", quotation(name));
}

void Table::requireLength(std::string_view name, const Column& column) const {
  if (!columns_.empty() && column.size() != rowCount())
    throw Error("Column '{}' has {} rows, but the table has {}.", quotation(name), column.size(), rowCount());
}

}  // namespace quenfold::ulmoq
