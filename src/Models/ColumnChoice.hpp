#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// Whether `table` is valid and has a column of that name.
[[nodiscard]] bool hasColumn(const VxDataTable& table, const std::string& name);

/// `reason`, why a column was not found in `table`, followed by the error that `table` carries if it is invalid: that
/// says what went wrong on the way to it, which is where the user has to look.
[[nodiscard]] std::string withErrorOf(const VxDataTable& table, std::string reason);

/// Logs and throws `QuenfoldError::type`, in a message that begins "The validation data cannot be used.", unless
/// `table` is valid and has the columns `firstColumn` and `labelColumn`, and
/// `QuenfoldError::generic` if they are one: the text or token column, whose role `firstRole` names, and the label
/// column of a validation table.
void requireValidationColumns(const VxDataTable& table, const std::string& firstColumn, const std::string& labelColumn,
                              const std::string& firstRole);

/// Throws `QuenfoldError::generic` if the two columns are one. `roles` names them: "text and the label columns".
void requireDistinctColumns(const std::string& firstColumn, const std::string& labelColumn, const std::string& roles);

/// The features of a tabular training, chosen from all columns but the target, and announced on standard output.
/// Throws `QuenfoldError::type` if none is left, and `QuenfoldError::generic` first if `table` has no rows.
[[nodiscard]] std::vector<std::string> chooseFeatures(const VxDataTable& table, const std::string& target,
                                                      const std::optional<std::vector<std::string>>& requested);

}  // namespace quenfold
