#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include <quenfold/Models/_TrainingOption.hpp>
#include <quenfold/Models/_ValidationChoice.hpp>

namespace quenfold {

/// `ModelParameters::ValidationData` of the tabular classifiers: `split`, `table` or `none`.
class _TabularValidation : public _ValidationChoice<_TabularValidation, VxDataTable> {
 public:
  /// Validates on `table`, which must have the target column unless it has no columns at all.
  [[nodiscard]] static _TabularValidation table(const VxDataTable& table) { return holding(table); }

  /// The choice that an optional table stands for: the automatic split if there is none, and `none` if it has no rows
  /// or is invalid. Before version 10.15 of the system, any table is taken as it is.
  [[nodiscard]] static _TabularValidation from(const std::optional<VxDataTable>& table);

  /// The reverse: nothing for a split, and a table without columns for `none`.
  [[nodiscard]] std::optional<VxDataTable> table() const;

  /// The rows to train on, and what the core is told to validate on: a table, which may be empty, or nothing if the
  /// system is so old that a split is left to the core. A split keeps a row of each class of a classifier's
  /// `classColumn` to train on.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(
      const VxDataTable& trainingData, const std::optional<std::string>& classColumn = std::nullopt) const;
};

/// The base of each tabular trainer's `ModelParameters`, which is `Self`. Options are checked when they are used.
///
/// A designated initialiser such as `{.maxDepth = 4}` leaves this base out, which g++ 12 reports under `-Wextra`
/// (`-Wmissing-field-initializers`); fields set by name on a `ModelParameters` raise no warning.
template <class Self>
struct _TabularParameters {
  /// A line for each option, except the validation and early stopping.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

  /// The options as the model road takes them, without the validation.
  [[nodiscard]] std::vector<_TrainingOption> _options() const;
};

/// What the `ModelParameters` of the five classifiers add to that.
template <class Self>
struct _TabularClassifierParameters : _TabularParameters<Self> {
  using ValidationData = _TabularValidation;  ///< What the model is validated on.

  /// The validation choice as an optional table: see `ValidationData::table`.
  [[nodiscard]] std::optional<VxDataTable> validationData() const {
    return static_cast<const Self&>(*this).validation.table();
  }
  /// Sets the validation choice from an optional table: see `ValidationData::from`.
  void setValidationData(const std::optional<VxDataTable>& table) {
    static_cast<Self&>(*this).validation = ValidationData::from(table);
  }
};

}  // namespace quenfold
