/*
 * Works on a column's flattened form, in which all containers share one run of elements and
 * offsets mark where each row's part begins and ends. Stacking turns the offsets into row numbers
 * and takes the elements by them; unpacking groups the same entries by key and builds one column
 * per key. Both first bring arrays to lists through `containersOf` and set their result in the old
 * column's place through `spliced`. Gathering goes the other way: into lists by grouping on the
 * other columns, or across columns row by row. Each operation returns a new table.
 */
#include "Tables/Reshaping.hpp"

#include "Tables/Aggregation.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Tables/Conversion.hpp"
#include "Tables/Selection.hpp"

namespace quenfold::ulmoq {
namespace {

/// The named column as lists or dictionaries.
Column containersOf(const Table& table, const std::string& name) {
  const Column& column = table.column(name);
  if (column.type() == Type::array) return converted(column, Type::list);
  if (column.type() == Type::list || column.type() == Type::dictionary) return column;
  throw Error("Column '{}' must be of type Sequence, Dictionary or MultiArray, but is of type {}.", quotation(name),
              nameOf(column.type()));
}

/// Keys or elements as a column of a table, which cannot be mixed.
Column unmixed(const Column& cells) { return cells.isMixed() ? columnOf(cells.values()) : cells; }

/// `table` with the columns of `replacement` in place of the named one.
Table spliced(const Table& table, const std::string& name, const Table& replacement) {
  const std::size_t replaced = table.positionOf(name);
  Table result;
  for (std::size_t position = 0; position < table.columnCount(); ++position) {
    if (position != replaced)
      result.add(table.names()[position], table.columns()[position]);
    else
      for (const std::string& newName : replacement.names()) result.add(newName, replacement.column(newName));
  }
  return result;
}

// Works on its own copy of the table. A name listed twice is removed at its first turn and skipped
// at the second.
Table without(Table table, std::span<const std::string> names) {
  for (const std::string& name : names)
    if (table.find(name)) table.remove(name);
  return table;
}

/// Finds the entries of lists or dictionaries by their position or key.
class EntryFinder {
 public:
  // Sorts the flattened entries into groups of equal keys. The lists [a, b] and [c] have offsets
  // 0, 2, 3, so the entries belong to rows 0, 0, 1 and have positions 0, 1, 0. Key 0 then owns
  // entries 0 and 2, and key 1 owns entry 1.
  explicit EntryFinder(const Column& containers) : containers_(containers), rowOfEntry_(containers.elements().size()) {
    const auto offsets = containers.offsets();
    RawVector<std::int64_t> positions(rowOfEntry_.size());
    forEachRow(containers.size(), [&](std::size_t row) {
      // Each row writes just its own stretch of entries, so the parallel calls do not collide.
      std::fill(rowOfEntry_.data() + offsets[row], rowOfEntry_.data() + offsets[row + 1], static_cast<Row>(row));
      std::iota(positions.data() + offsets[row], positions.data() + offsets[row + 1], 0);
    });
    // Lists are keyed by position, which lets both kinds share the grouping below.
    const Column keys = containers.type() == Type::list ? Column::ofIntegers(std::move(positions)) : containers.keys();
    const Grouping grouping = groupingOf(keys);
    entries_ = membersOf(grouping.groupOfRow, grouping.groupCount());
    // The size before each insertion is the number of the group, as `firstRows` has one entry per
    // group, in group order.
    for (const Row entry : grouping.firstRows) groupOfKey_.set(keys[entry], groupOfKey_.size());
  }

  /// All that occur, in order of first appearance.
  [[nodiscard]] List keys() const {
    List keys;
    for (const auto& [key, group] : groupOfKey_) keys.push_back(key);
    return keys;
  }

  /// The element under `key` in each row.
  [[nodiscard]] Column cellsUnder(const Value& key) const {
    // A position beyond the end of every list is no error: it has no group, and gives a column of
    // missing cells.
    if (containers_.type() == Type::list && (key.type() != Type::integer || key.integer() < 0))
      throw Error("{} is no position in a Sequence.", cellText(key));
    // Rows without the key keep `noRow` and so get a missing cell. In the example above, key 1
    // gives entries 1 and `noRow`: b, then missing.
    Rows entryOfRow = filled(containers_.size(), noRow);
    if (const Value* group = groupOfKey_.find(key))
      for (const Row entry : entries_.of(static_cast<std::size_t>(group->integer())))
        entryOfRow[rowOfEntry_[entry]] = entry;
    return containers_.elements().take(entryOfRow);
  }

 private:
  // A member by value, since `unpacked` constructs the finder from a temporary.
  Column containers_;
  // Maps each flattened entry back to the row whose container holds it.
  Rows rowOfEntry_;
  Members entries_;
  // From key to group number, which is the index into `entries_`.
  Dictionary groupOfKey_;
};

}  // namespace

Table stacked(const Table& table, const std::string& name, const std::string& newName, const std::string& valueName) {
  const Column containers = containersOf(table, name);
  const auto offsets = containers.offsets();
  // An empty container still counts as one row, so its other cells are not lost. Lengths 2, 0, 1
  // give starts 0, 2, 3, 4.
  const auto starts = offsetsOf(
      containers.size(), [&](std::size_t row) { return std::max<std::uint64_t>(offsets[row + 1] - offsets[row], 1); });
  // The total is checked while it is still 64 bits wide, before anything is allocated by it or
  // narrowed to `Row`.
  Rows rows(checkedRowCount(starts.back()));
  Rows entries = filled(rows.size(), noRow);
  forEachRow(containers.size(), [&](std::size_t row) {
    std::fill(rows.data() + starts[row], rows.data() + starts[row + 1], static_cast<Row>(row));
    // Runs over the true length, not the padded one, so an empty container's row keeps `noRow` and
    // ends up with missing cells.
    std::iota(&entries[starts[row]], &entries[starts[row]] + (offsets[row + 1] - offsets[row]),
              static_cast<Row>(offsets[row]));
  });

  const auto spread = [&](const Column& cells) { return inColumn(name, [&] { return unmixed(cells.take(entries)); }); };
  const Table replacement = containers.type() == Type::list ? Table{{newName, spread(containers.elements())}}
                                                            : Table{{newName, spread(containers.keys())},
                                                                    {valueName, spread(containers.elements())}};
  Table others = table;
  others.replace(name, Column::missing(Type::undefined, table.rowCount()));  // its containers are not worth repeating
  // The placeholder still bears the old name, by which `spliced` finds the position to fill.
  return spliced(others.take(rows), name, replacement);
}

Table unstacked(const Table& table, const std::string& name, const std::string& newName) {
  const Table others = without(table, {&name, 1});
  // Checked against the remaining columns, so `newName` may equal `name`.
  others.requireUnused(newName);
  const Aggregation lists = Aggregation::simple("concat", newName, name);
  return grouped(table, others.names(), {&lists, 1});
}

Table packed(const Table& table, std::span<const std::string> names, const std::string& newName, Type type,
             const Value& fill) {
  if (type != Type::list && type != Type::dictionary)
    throw Error("Columns can be packed as a Sequence or a Dictionary, not as {}.", nameOf(type));
  if (names.empty()) throw Error("There are no columns to pack.");
  const Table sources = table.select(names);
  ColumnBuilder builder(type);
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    List cells = sources.row(row);
    // With an undefined `fill` this changes nothing. Cells 1, undefined, 3 then stay a list of
    // three, which keeps positions aligned with `names`, while a dictionary leaves out the second
    // entry.
    std::ranges::replace_if(cells, &Value::isUndefined, fill);
    Dictionary entries;
    for (std::size_t position = 0; type == Type::dictionary && position < cells.size(); ++position)
      if (!cells[position].isUndefined()) entries.set(sources.names()[position], cells[position]);
    builder.append(type == Type::list ? Value(std::move(cells)) : Value(std::move(entries)));
  }
  // The sources go before the new column comes, so `newName` may be one of theirs.
  Table result = without(table, names);
  result.add(newName, std::move(builder).finish());
  return result;
}

Table unpacked(const Table& table, const std::string& name, const Unpacking& unpacking) {
  const auto& [prefix, types, fill, limit] = unpacking;
  const EntryFinder finder(containersOf(table, name));
  // A limit is used as given, in its own order, and may name keys that do not occur.
  const List keys = limit.empty() ? finder.keys() : limit;
  // Without rows, and without a limit that names the entries, no entry is there to make a column of: as expanding
  // does, this gives a table without rows, and a step on from it need not fail.
  if (keys.empty() && table.rowCount() == 0) return without(table, {&name, 1});
  if (keys.empty()) throw Error("Column '{}' has no elements to unpack.", quotation(name));
  // Types are matched to keys by index; without a limit, that is the order of first appearance.
  if (!types.empty() && types.size() != keys.size())
    throw Error("The limit and column_types must agree in length: there are {} types for {} columns.", types.size(),
                keys.size());

  // Collects the names in use, those of the other columns and of the new ones so far, so that keys
  // with the same text still get distinct names.
  Table taken = without(table, {&name, 1});
  Table replacement;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const std::string newName = taken.unusedName(prefix + (prefix.empty() ? "" : ".") + cellText(keys[index]));
    const Column cells = finder.cellsUnder(keys[index]);
    replacement.add(newName, inColumn(newName, [&] {
                      const bool hasType = !types.empty() && types[index] != Type::undefined;
                      // Filling comes after conversion, so `fill` has to suit the final type. An
                      // undefined entry in `types` leaves the cells' own type.
                      return filledMissing(hasType ? converted(cells, types[index]) : unmixed(cells), fill);
                    }));
    taken.add(newName, cells);
  }
  return spliced(table, name, replacement);
}

}  // namespace quenfold::ulmoq
