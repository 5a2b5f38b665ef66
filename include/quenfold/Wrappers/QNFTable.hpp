#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <quenfold/Wrappers/QNFAggregator.hpp>
#include <quenfold/Wrappers/QNFColumn.hpp>
#include <quenfold/Wrappers/QNFFVTypeSequence.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>
#include <quenfold/Wrappers/_ParsingOptions.hpp>

namespace quenfold {

/// A table in the core. Only the three edits change it, and every copy of this reference sees them; all else makes
/// something new. The core judges the arguments, except that a negative row or sampling seed never reaches it.
class QNFTable : public _CoreObject<uq_tabra, __QNFDestroyTable> {
 public:
  using _CoreObject::_CoreObject;

  /// The forms in which a table can be saved.
  enum class SaveType : std::int32_t { csv = 0, binary = 1, json = 2 };

  /// A table without columns.
  QNFTable();
  /// Reads delimited text, skipping malformed lines, or else JSON, which takes no options. Options that delimited text
  /// cannot be read with are refused before the file is opened, by the names of `_ParsingOptions` and with the path.
  QNFTable(const std::string& path, bool isCSV, const std::optional<_ParsingOptions>& options);
  /// Reads the binary form from the folder at `path`.
  explicit QNFTable(const std::string& path);

  /// The rows of `first`, then those of `second`.
  [[nodiscard]] static QNFTable concatenating(const QNFTable& first, const QNFTable& second);

  /// @name Joins
  /// @{

  /// `method` is "inner", "outer", "left" or "right".
  [[nodiscard]] static QNFTable joining(const QNFTable& left, const QNFTable& right, const std::string& columnName,
                                        const std::string& method);
  [[nodiscard]] static QNFTable joiningMultiple(const QNFTable& left, const QNFTable& right,
                                                const QNFSequence& columnNames, const std::string& method);
  /// @}

  /// @name Looking at the table
  /// @{

  /// Names and cells come in the order of the columns.
  [[nodiscard]] QNFSequence columnNames() const;
  [[nodiscard]] std::int64_t rows() const;
  [[nodiscard]] std::int64_t columns() const;
  [[nodiscard]] QNFFeatureValueType columnType(const std::string& name) const;
  [[nodiscard]] QNFColumn column(const std::string& name) const;
  [[nodiscard]] QNFSequence row(std::int64_t index) const;
  [[nodiscard]] std::string description() const;
  /// @}

  /// @name Edits
  /// @{

  /// One that is refused leaves the table as it was.
  void addColumn(const std::string& name, const QNFColumn& column);
  void removeColumn(const std::string& name);
  void renameColumn(const std::string& name, const std::string& newName);
  /// @}

  /// @name Choosing and ordering rows
  /// @{

  /// A slice ends before `upper`. The first table of a split gets `fraction` of the rows.
  [[nodiscard]] QNFTable slice(std::int64_t lower, std::int64_t upper) const;
  [[nodiscard]] QNFTable prefix(std::int64_t count) const;
  [[nodiscard]] QNFTable suffix(std::int64_t count) const;
  [[nodiscard]] std::pair<QNFTable, QNFTable> split(double fraction, std::int64_t seed) const;
  [[nodiscard]] QNFTable sample(double fraction, std::int64_t seed) const;
  [[nodiscard]] QNFTable filtered(const QNFColumn& values, const std::string& columnName, bool isExcluding) const;
  [[nodiscard]] QNFTable dropMissing() const;
  [[nodiscard]] QNFTable dropDuplicates() const;
  [[nodiscard]] QNFTable sorted(const std::string& columnName, bool increasingOrder) const;
  /// @}

  /// The table with `value` in place of the missing cells of one column.
  [[nodiscard]] QNFTable fillMissing(const std::string& columnName, const QNFFeatureValue& value) const;
  /// A row for each distinct combination of the `keyNames` columns, with what `aggregator` asks for.
  [[nodiscard]] QNFTable grouped(const QNFSequence& keyNames, const QNFAggregator& aggregator) const;
  /// A column of `type` with what `transform` makes of each row. The row is only lent for the call.
  [[nodiscard]] QNFColumn apply(const std::function<QNFFeatureValue(const QNFSequence&)>& transform,
                                QNFFeatureValueType type) const;

  /// @name Reshaping
  /// @{

  /// Stacking spreads a column's lists over rows, and unpacking over columns. `value` stands in for missing cells.
  /// An empty `types` leaves the types to the core, and an empty `limit` keeps every position or key.
  [[nodiscard]] QNFTable stack(const std::string& columnName, const std::string& newColumnName) const;
  [[nodiscard]] QNFTable unstack(const std::string& columnName, const std::string& newColumnName) const;
  [[nodiscard]] QNFTable pack(const QNFSequence& columnNames, const std::string& newColumnName,
                              QNFFeatureValueType type, const QNFFeatureValue& value) const;
  [[nodiscard]] QNFTable unpack(const std::string& columnName, const QNFFVTypeSequence& types,
                                const QNFSequence& limit) const;
  /// @}

  /// Writes the table to the file, or for the binary form into the folder, at `path`. A failure, of which an unknown
  /// `type` is one, leaves what was there.
  void save(const std::string& path, SaveType type) const;
};

}  // namespace quenfold
