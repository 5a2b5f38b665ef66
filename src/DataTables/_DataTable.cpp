/*
 * Reads the column names from the core table once, derives a map from name to position, and keeps
 * both behind one mutex for the rows it builds. A change to the table must drop both caches
 * together, or new rows would pair their cells with stale names.
 */
#include "DataTables/_DataTable.hpp"

namespace quenfold {

VxDataTable::ColumnNames _DataTable::columnNames() const {
  const std::scoped_lock lock(cacheMutex_);
  if (!cachedColumnNames_) {
    const std::optional<QNFSequence> names = _attempt([&] { return impl_.columnNames(); });
    if (!names) throw QuenfoldError::generic("Unable to access column names on the given table.");
    cachedColumnNames_.emplace(*names);
  }
  return *cachedColumnNames_;
}

std::shared_ptr<const VxDataTable::ColumnIndexes> _DataTable::columnIndexes() const {
  // Fetched before the lock below, since columnNames() takes the same non-recursive mutex and
  // would deadlock.
  const VxDataTable::ColumnNames names = columnNames();
  const std::scoped_lock lock(cacheMutex_);
  if (!cachedColumnIndexes_) {
    auto indexes = std::make_shared<VxDataTable::ColumnIndexes>();
    for (std::int64_t position = 0; position < names.count(); ++position) (*indexes)[names[position]] = position;
    cachedColumnIndexes_ = std::move(indexes);
  }
  return cachedColumnIndexes_;
}

void _DataTable::columnNamesDidChange() {
  cachedColumnNames_.reset();
  cachedColumnIndexes_.reset();
}

VxDataTable::Row _DataTable::rowOf(QNFSequence cells) const {
  return {columnNames(), columnIndexes(), VxDataTable::Row::Values(std::move(cells))};
}

}  // namespace quenfold
