#pragma once

#include <cstdint>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold::test {

/// Rows of a number "x" with a few cells missing, an integer "n" and a text "colour", and two targets that follow from
/// them: the number "amount", and "size", which is "large" where that is above zero and "small" elsewhere.
VxDataTable shapesTable(std::int64_t rows, std::uint64_t seed = 1);

/// `table` with `cell` in the column `name` of the first row that `strategy` holds out, in place of the one there.
/// Made a class of its own, that row is held out whole by the split, unless the split keeps it to train on.
VxDataTable withCellHeldOutBy(VxDataTable table, const VxSplitStrategy& strategy, const std::string& name,
                              const VxDataValue& cell);

}  // namespace quenfold::test
