#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The storage that the copies of a table share: a core table, and its names once somebody has asked for them.
/// Several threads can use the const members at once.
class _DataTable {
 public:
  explicit _DataTable(QNFTable impl) : impl_(std::move(impl)) {}

  [[nodiscard]] const QNFTable& impl() const { return impl_; }
  /// For the only holder of this storage, who calls `columnNamesDidChange` after a change.
  [[nodiscard]] QNFTable& impl() { return impl_; }

  [[nodiscard]] VxDataTable::ColumnNames columnNames() const;
  [[nodiscard]] std::shared_ptr<const VxDataTable::ColumnIndexes> columnIndexes() const;
  void columnNamesDidChange();

  /// A row with the given cells under this table's names.
  [[nodiscard]] VxDataTable::Row rowOf(QNFSequence cells) const;

 private:
  QNFTable impl_;

  mutable std::mutex cacheMutex_;
  mutable std::optional<VxDataTable::ColumnNames> cachedColumnNames_;
  mutable std::shared_ptr<const VxDataTable::ColumnIndexes> cachedColumnIndexes_;
};

/// What a valid table holds.
using TableStorage = std::shared_ptr<_DataTable>;

}  // namespace quenfold
