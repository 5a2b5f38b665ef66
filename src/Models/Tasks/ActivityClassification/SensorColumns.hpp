#pragma once

#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The `features` of a recording called `file`, each as doubles, with 0 in place of a missing sample. Throws
/// `QuenfoldError::type` for a column of text or of anything else that is not a number, and for a sample that is not
/// `isDescribable`, naming its column and row.
[[nodiscard]] VxDataTable samplesOf(const VxDataTable& recording, const std::vector<std::string>& features,
                                    const std::string& file);

/// Whether a column of doubles holds no missing cell and only finite numbers, found by the table's own sum, without
/// reading the cells one by one: a sum is finite only if every term is.
[[nodiscard]] bool allFinite(const VxUntypedColumn& doubles);

/// Whether a sample is a finite number that a window can be described from: one no larger than the largest sample of
/// the window features, either way.
[[nodiscard]] bool isDescribable(double sample);

/// Whether a column of doubles holds no missing cell and only samples that are `isDescribable`, found by the table's
/// own sum, least and greatest cells.
[[nodiscard]] bool allDescribable(const VxUntypedColumn& doubles);

/// One row, with each of the `features` of `samples` as a sequence of its cells in order.
[[nodiscard]] VxDataTable sequencesOf(const VxDataTable& samples, const std::vector<std::string>& features);

}  // namespace quenfold
