#include "Models/ColumnChoice.hpp"

#include <Kembrik/Unicode.hpp>

#include <quenfold/Models/_FeatureUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {

bool hasColumn(const VxDataTable& table, const std::string& name) { return table.columnNames().contains(name); }

std::string withErrorOf(const VxDataTable& table, std::string reason) {
  const std::optional<QuenfoldError> error = table.error();
  if (!error) return reason;
  if (!reason.ends_with(' ')) reason += reason.ends_with('.') ? " " : ". ";
  return reason + error->reason();
}

void requireValidationColumns(const VxDataTable& table, const std::string& firstColumn, const std::string& labelColumn,
                              const std::string& firstRole) {
  // The training table is checked under names of its own, so the message says which table is at fault; an invalid
  // one has no columns to look for, and its own error is the reason.
  const std::string unusable = "The validation data cannot be used. ";
  for (const std::string& name : {firstColumn, labelColumn}) {
    if (hasColumn(table, name)) continue;
    const std::optional<QuenfoldError> error = table.error();
    const std::string message =
        unusable + (error ? error->reason() : "Column named '" + name + "' is not present in the table.");
    log(message);
    throw QuenfoldError::type(message);
  }
  requireDistinctColumns(firstColumn, labelColumn, firstRole + " and the label columns of the validation table");
}

void requireDistinctColumns(const std::string& firstColumn, const std::string& labelColumn, const std::string& roles) {
  if (kembrik::canonicallyEqual(firstColumn, labelColumn))
    throw QuenfoldError::generic("The " + roles + " must differ, but both are named '" + firstColumn + "'.");
}

std::vector<std::string> chooseFeatures(const VxDataTable& table, const std::string& target,
                                        const std::optional<std::vector<std::string>>& requested) {
  // Refused here, before anything is announced, rather than by the core once the training has begun.
  if (table.size().rows == 0) throw QuenfoldError::generic("The training data has no rows.");
  std::vector<std::string> candidates;
  for (const std::string& name : table.columnNames())
    if (!kembrik::canonicallyEqual(name, target)) candidates.push_back(name);

  std::vector<std::string> features = _FeatureUtilities::selectFeatures(candidates, requested);
  if (features.empty()) throw QuenfoldError::type("No feature specified from the given training data table.");
  _print("Using " + std::to_string(features.size()) + " features to train a model to predict " + target + ".\n");
  return features;
}

}  // namespace quenfold
