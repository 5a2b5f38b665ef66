#pragma once

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

namespace quenfold {

/// A row for each file, label by label: the text of its URL under "image", and its label under "classLabel".
[[nodiscard]] VxDataTable generateImageTable(const LabeledFiles& images);

}  // namespace quenfold
