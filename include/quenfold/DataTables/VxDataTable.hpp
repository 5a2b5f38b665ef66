#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include <Kembrik/FunctionRef.hpp>
#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/ColumnOperators.hpp>
#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/DataTables/RowViews.hpp>
#include <quenfold/DataTables/VxSplitStrategy.hpp>
#include <quenfold/DataTables/VxVisualizable.hpp>
#include <quenfold/DataTables/_Aggregator.hpp>
#include <quenfold/DataTables/_ColumnList.hpp>
#include <quenfold/DataTables/_NamedColumn.hpp>
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Utilities/Range.hpp>
#include <quenfold/Wrappers/QNFTable.hpp>
#include <quenfold/Wrappers/_ParsingOptions.hpp>

namespace quenfold {

class _DataTable;

/// Named columns of one length.
///
///     VxDataTable census("census.csv");
///     census["decade"] = census["age"] / 10;
///     auto [train, test] = census[census["age"] >= 18].randomSplit(0.8);
///
///     VxDataTable pets{{"name", {"Rex", "Tom"}}, {"age", {3, 11}}};
///     for (const auto& row : pets.rows()) std::cout << *row.get<std::string>("name") << '\n';
///
/// A table is a value. Copies are cheap, since they share their cells, and never see each other's changes. Any number
/// of threads can use the const members of a table at once. Column names match by canonical equivalence.
///
/// Only the members that say so throw. Any other that fails gives an invalid table, which looks empty and hands its
/// `error` on through whatever is made from it, so a chain of operations needs one check of `isValid`, at its end.
class [[nodiscard]] VxDataTable : public _ResultHolder<std::shared_ptr<_DataTable>> {
 public:
  /// @name The types that belong to a table
  /// @{

  /// The types that belong to a table, by their nested names.
  using Aggregator = _Aggregator;
  using ColumnIndexes = _ByColumnName<std::int64_t>;
  using ColumnNames = _ColumnNames;
  using ColumnTypes = _ByColumnName<VxDataValue::ValueType>;
  using NamedColumn = _NamedColumn;
  using ParsingOptions = _ParsingOptions;
  using Row = _TableRow;
  class AssignableColumn;
  class Rows;
  struct ValidationSplit;
  /// @}

  /// Whose rows a join keeps although nothing matches them: nobody's, both tables', this one's or the other's.
  enum class JoinType { inner, outer, left, right };
  /// The kind of cell into which columns are packed.
  enum class PackType { sequence, dictionary };

  /// The extent of a table.
  struct Size {
    std::int64_t rows = 0;     ///< The length of each column.
    std::int64_t columns = 0;  ///< The number of columns.

    /// Compares both numbers.
    friend bool operator==(const Size&, const Size&) = default;
  };

  using _ResultHolder::_ResultHolder;

  /// A valid table without columns.
  VxDataTable();
  /// Takes a core table, which nobody else may change afterwards.
  explicit VxDataTable(QNFTable impl);

  /// @name A table of the given columns, in the order given
  /// @{

  /// The range may be a map or a list of pairs, from names to columns, vectors or single values.
  /// Throws `QuenfoldError::generic` if a column is invalid, a name comes twice or the lengths differ.
  VxDataTable(std::initializer_list<NamedColumn> columns);
  template <std::ranges::input_range Columns>
    requires std::convertible_to<std::ranges::range_reference_t<Columns>, NamedColumn>
  explicit VxDataTable(Columns&& columns) : VxDataTable() {
    for (auto&& column : columns) addOrThrow(column);
  }
  /// @}

  /// Reads a file, by its extension, or a folder:
  ///
  /// - "csv" and "txt" are delimited text, read with `options`. Each column's type is inferred from all its fields. A
  ///   bare empty field is missing, and a quoted one is the empty text. CRLF, a byte-order mark and line breaks inside
  ///   quotes are understood. Malformed lines are skipped, with a notice on standard output of how many and which; a
  ///   quote that never closes is an error.
  /// - "json" is an array of records, or one record a line, with any nesting of lists and objects.
  /// - Anything else must be a folder that `write` has made, or the folder that it was given.
  ///
  /// Throws `QuenfoldError::io` for a location of no such kind, and `QuenfoldError::generic` if it cannot be read.
  explicit VxDataTable(const URL& location, const ParsingOptions& options = {});

  /// @name Copying
  /// @{

  /// An assignment to a temporary would be lost, so it does not compile.
  VxDataTable(const VxDataTable&) = default;
  VxDataTable& operator=(const VxDataTable&) & = default;
  /// @}

  /// @name Questions
  /// @{

  /// The number of rows and columns; the names, types and positions of the columns. Empty for an invalid table.
  [[nodiscard]] Size size() const;
  [[nodiscard]] ColumnNames columnNames() const;
  [[nodiscard]] ColumnTypes columnTypes() const;
  [[nodiscard]] ColumnIndexes columnIndexes() const;
  /// @}

  /// The rows as they are now, as a random-access range.
  [[nodiscard]] Rows rows() const;
  /// The core table, which must not be changed. Throws the error of an invalid table.
  [[nodiscard]] QNFTable getImpl() const;

  /// The column `name`; an invalid one if there is none.
  template <_Text Name>
  VxUntypedColumn operator[](const Name& name) const& {
    return untypedColumn(std::string(name));
  }
  /// Likewise, and `table[name] = column` does what `setColumn` does.
  template <_Text Name>
  AssignableColumn operator[](const Name& name) &;
  /// The column `name` as values of `T`; an invalid one if there is none, or it holds another kind of cell.
  template <VxDataValueConvertible T>
  VxDataColumn<T> column(const std::string& name) const {
    return VxDataColumn<T>::from(typedColumn(name, dataValueType<T>));
  }
  /// As `column`, with nothing in place of an invalid column.
  template <VxDataValueConvertible T>
  [[nodiscard]] std::optional<VxDataColumn<T>> findColumn(const std::string& name) const {
    return untypedColumn(name).column<T>();
  }

  /// @name The named columns, in the order given
  /// @{

  /// `table[{"a", "b"}]`. A name that is no column is passed over, and one that comes twice counts in its last place.
  VxDataTable operator[](std::initializer_list<std::string> names) const { return selecting(names); }
  template <_RangeOfTexts Names>
    requires(!_Column<Names>)
  VxDataTable operator[](const Names& names) const {
    return selecting(names);
  }
  /// @}

  /// The rows in which `mask`, a column as long as the table, is neither zero nor missing.
  VxDataTable operator[](const VxUntypedColumn& mask) const;
  /// The rows of a range, which must lie inside the table.
  VxDataTable operator[](const Range& rows) const;

  /// Adds a last column. If it is invalid or of another length, or its name is taken, the table becomes invalid.
  void addColumn(const VxUntypedColumn& column, const std::string& name) &;
  /// As `addColumn`, after removing the column of that name if there is one.
  void setColumn(const VxUntypedColumn& column, const std::string& name) &;
  /// Removes a column, if it is there.
  void removeColumn(const std::string& name) &;
  /// Renames a column in its place. If there is none, or the new name is taken, the table becomes invalid.
  void renameColumn(const std::string& name, const std::string& newName) &;
  /// As `renameColumn`, but if there is no such column it logs and throws `QuenfoldError::type`, and changes nothing.
  void checkAndRenameColumn(const std::string& name, const std::string& newName) &;
  /// Adds the rows of `other`, which has the same columns in any order. Many small additions take linear time overall.
  void append(const VxDataTable& other) &;

  /// The rows whose cell in the named column is among `values`: `table.intersect({"EU", "US"}, "region")`.
  VxDataTable intersect(const VxUntypedColumn& values, const std::string& columnName) const;
  /// The rows that `intersect` leaves out.
  VxDataTable exclude(const VxUntypedColumn& values, const std::string& columnName) const;
  /// The rows without a missing cell.
  VxDataTable dropMissing() const;
  /// The table with `value` in place of the missing cells of one column.
  VxDataTable fillMissing(const std::string& columnName, const VxDataValue& value) const;
  /// Each distinct row once, in the order of first appearance.
  VxDataTable dropDuplicates() const;
  /// The first `length` rows, or all of them if there are fewer. A length below one gives an invalid table.
  VxDataTable prefix(std::int64_t length = 10) const;
  /// The last `length` rows, likewise.
  VxDataTable suffix(std::int64_t length = 10) const;
  /// The rows in the order of one column. Equal ones keep their order, and missing cells come last in either direction.
  VxDataTable sort(const std::string& columnName, bool byIncreasingOrder = true) const;

  /// Pairs the rows of the two tables that agree in the columns `on`, or if none are named in all that both have.
  /// Missing keys never match. Rows keep this table's order, and unmatched ones of `other` come last. The columns are
  /// this table's, then the other's without the keys; a name that clashes gets the suffix ".1", ".2" and so on.
  VxDataTable join(const VxDataTable& other, const _ColumnList& on = {}, JoinType type = JoinType::inner) const;

  /// A row for each distinct combination of cells in `columnNames`, in the order of first appearance: those cells, then
  /// what the aggregators ask for. Missing cells form a group too.
  ///
  ///     using Op = VxDataTable::Aggregator::Operations;
  ///     sales.group("region", {{{Op::sum(), Op::mean()}, "price"}});  // region, priceSum, priceMean
  VxDataTable group(const _ColumnList& columnNames, const std::vector<Aggregator>& aggregators) const;

  /// The column of what `transform(row)` answers: a convertible value, or an optional one, where nothing means a
  /// missing cell. It runs at once, on the caller's thread, in row order. If it throws, the column carries the error.
  template <std::invocable<const Row&> Transform>
  _MappedColumn<Transform, const Row&> map(Transform&& transform) const {
    using Result = _MappedColumn<Transform, const Row&>;
    const auto answer = [&](const Row& row) { return featureValueOf(std::invoke(transform, row)); };
    return Result::from(mapped(answer, dataValueType<typename Result::value_type>));
  }

  /// A row for each element of the sequences in a column, which is renamed `to`. Dictionaries give their keys there,
  /// and their values in a next column, `to` followed by ".value".
  VxDataTable expand(const std::string& columnName, const std::string& to) const;
  /// The reverse: rows that agree in all other columns become one, with a sequence of their cells under `to`.
  VxDataTable condense(const std::string& columnName, const std::string& to) const;
  /// Folds the named columns, or if none are named all of them, into the one column `to`, with `filling` in place of
  /// missing cells. The keys of a dictionary are the names of the columns.
  VxDataTable pack(const _ColumnList& columnNames, const std::string& to, PackType type = PackType::sequence,
                   const VxDataValue& filling = VxDataValue::invalid()) const;
  /// Spreads a column of sequences or dictionaries over columns that are named by position or key: all that occur, or
  /// those of the subset that suits its kind. `valueTypes` has a kind for each new column. A table without rows gives
  /// a table without rows, whose new columns are those of the subset, or none.
  VxDataTable unpack(const std::string& columnName,
                     const std::optional<std::vector<VxDataValue::ValueType>>& valueTypes = std::nullopt,
                     const std::optional<std::vector<std::int64_t>>& indexSubset = std::nullopt,
                     const std::optional<std::vector<std::string>>& keySubset = std::nullopt) const;

  /// Exactly round(`fraction` x rows) rows drawn at random, and the others. Both keep the table's order, and a seed
  /// gives the same rows on any machine.
  [[nodiscard]] std::pair<VxDataTable, VxDataTable> randomSplit(double fraction, std::int64_t seed = 1) const;
  /// Holds out rows for validation, drawn as above. The automatic strategy logs what it chose.
  [[nodiscard]] ValidationSplit randomSplit(const VxSplitStrategy& strategy = VxSplitStrategy::automatic()) const;
  /// Exactly round(`fraction` x rows) rows, drawn as for a split. The seed must not be negative.
  VxDataTable randomSample(double fraction, std::int64_t seed = 42) const;

  /// @name Stratified splits
  /// @{

  /// The table with a column "partition" that numbers each row's part from 0, so that the rows of each distinct cell
  /// of the column `on` are spread over the parts by `proportions`, as in ProportionalSplit.hpp. Missing cells are a
  /// class of their own. Throws `QuenfoldError::generic` for an absent column, bad proportions or a negative seed.
  VxDataTable stratifiedSplit(const std::vector<double>& proportions, const std::string& on,
                              std::int64_t seed = timestampSeed()) const;
  VxDataTable stratifiedSplit(const std::vector<double>& proportions, const std::string& on,
                              RandomNumberGenerator auto& generator) const {
    return partitioned(proportions, on, [&] { return generator.next(); });
  }
  /// @}

  /// @name Writing
  /// @{

  /// Each makes the folders that it needs, and throws what goes wrong, the error of an invalid table included. A write
  /// that fails or is killed leaves the file that was there before. In a path, "~" is the home folder.
  ///
  /// `write` keeps every kind of cell exactly, in a folder "DataTable" inside `folder`, and prints where that is. What
  /// `writeCSV` writes reads back with the default options to the same values, doubles to the last bit.
  void write(const URL& folder) const;
  void writeToDirectory(const std::string& path) const;
  void writeCSV(const URL& file) const;
  void writeCSVToFile(const std::string& path) const;
  /// @}

  /// An aligned preview with the table's size and column types; or the reason why the table is invalid.
  [[nodiscard]] std::string description() const;
  /// The `description`: a `KBMutableAttributedString`, or for an invalid table a `std::string`.
  [[nodiscard]] std::any trellenDescription() const;
  /// A chart of each column.
  [[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show() const;

 private:
  VxUntypedColumn untypedColumn(const std::string& name) const;
  VxUntypedColumn typedColumn(const std::string& name, VxDataValue::ValueType type) const;
  VxUntypedColumn mapped(kembrik::FunctionRef<QNFFeatureValue(const Row&)> transform,
                         VxDataValue::ValueType type) const;

  VxDataTable derived(kembrik::FunctionRef<QNFTable(const QNFTable&)> operation) const;
  VxDataTable selecting(const _ColumnList& columns) const;
  VxDataTable filtered(bool isExcluding, const VxUntypedColumn& values, const std::string& columnName) const;
  VxDataTable partitioned(const std::vector<double>& proportions, const std::string& on, _RandomDraws draw) const;

  void addOrThrow(const NamedColumn& column);
  void edit(kembrik::FunctionRef<void(QNFTable&)> change);
  void willMutate();
};

/// What `table[name]` gives for a table that can change: the column as it is now, and a value like any other.
/// Only an assignment to the subscript itself reaches the table; after `auto c = table[name]`, one to `c` does not.
class VxDataTable::AssignableColumn : public VxUntypedColumn {
 public:
  /// Replaces or adds the table's column, as `setColumn` does.
  void operator=(const VxUntypedColumn& column) && { table_->setColumn(column, name_); }

  /// @name Copying
  /// @{

  /// Copies share the subscript's table and name: assigning a column to a copy leaves the table as it was.
  using VxUntypedColumn::operator=;
  AssignableColumn(const AssignableColumn&) = default;
  AssignableColumn& operator=(const AssignableColumn&) & = default;
  /// @}

 private:
  friend VxDataTable;
  AssignableColumn(VxDataTable& table, std::string name);

  VxDataTable* table_;
  std::string name_;
};

/// The column `name` of this table, to read or to assign to (see `AssignableColumn`).
template <_Text Name>
VxDataTable::AssignableColumn VxDataTable::operator[](const Name& name) & {
  return {*this, std::string(name)};
}

/// The rows of a table, which later changes to the table do not reach.
class VxDataTable::Rows : public _TableView<Rows, Row> {
 public:
  /// A view of `table`.
  explicit Rows(const VxDataTable& table) : table_(table) {}

  /// The number of rows.
  [[nodiscard]] std::int64_t endIndex() const { return table_.size().rows; }
  /// The row at `position`. If there is none, a row with the table's names but no cells.
  [[nodiscard]] Row operator[](std::int64_t position) const;
  /// The names, and the first ten cells of the first ten rows.
  [[nodiscard]] std::string description() const;

 private:
  VxDataTable table_;
};

/// A table divided by a `VxSplitStrategy`.
struct VxDataTable::ValidationSplit {
  std::optional<VxDataTable> validation;  ///< The rows that are held out, unless the table was too small for that.
  VxDataTable remaining;                  ///< The rows to train on.
};

/// The same as `dataTable.stratifiedSplit(proportions, on, generator)`.
VxDataTable stratifiedSplitGenerator(const std::vector<double>& proportions, RandomNumberGenerator auto& generator,
                                     const VxDataTable& dataTable, const std::string& on) {
  return dataTable.stratifiedSplit(proportions, on, generator);
}

}  // namespace quenfold
