#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/SupportedVersion.hpp>

namespace quenfold {

/// What the parameters of a text trainer are validated on. On systems of version 10.15 and later that is a `Choice`;
/// on older ones an optional table, which training uses as it is. Beside either it keeps the names of a validation
/// table's two columns, the one that `FirstColumn` of a `NamedTable` names and its `labelColumn`: they are what it
/// reports while the choice holds no table. A name left out stands for the one a `NamedTable` has by default.
///
/// `Choice` has the factory `table(table, first, label)` for its case `NamedTable`, and `from(table)`, the choice that
/// an optional table stands for under the default names. With `tableForgetsFirstName`, setting the validation table
/// also forgets the stored name of the first column.
template <class Choice, class NamedTable, std::string NamedTable::* FirstColumn, bool tableForgetsFirstName>
class _ValidationWithColumnNames {
 public:
  /// The validation choice; on an older system, the choice that its table stands for.
  [[nodiscard]] Choice validation() const {
    if (const auto* choice = std::get_if<Choice>(&validationStorage_)) return *choice;
    return Choice::from(std::get<std::optional<VxDataTable>>(validationStorage_));
  }
  /// Sets the validation choice, and forgets the stored name of the first column.
  void setValidation(Choice validation) {
    textColumnNameStorage_ = std::nullopt;
    validationStorage_ = std::move(validation);
  }

  /// The validation choice as an optional table (see `Choice::table`); on an older system, the table held.
  [[nodiscard]] std::optional<VxDataTable> validationData() const {
    if (const auto* choice = std::get_if<Choice>(&validationStorage_)) return choice->table();
    return std::get<std::optional<VxDataTable>>(validationStorage_);
  }
  /// Sets the choice that `Choice::from` makes of `table`; on an older system, holds `table` as it is.
  void setValidationData(const std::optional<VxDataTable>& table) {
    if (!_isNewerSystem())
      validationStorage_ = table;
    else if (tableForgetsFirstName)
      setValidation(Choice::from(table));
    else
      validationStorage_ = Choice::from(table);
  }

 protected:
  /// Validates on `validation`, with no column names stored.
  explicit _ValidationWithColumnNames(Choice validation = Choice::split())
      : validationStorage_(std::move(validation)) {}

  /// Sets the validation table and then the names of its two columns, each as its setter does.
  void hold(const std::optional<VxDataTable>& table, const std::optional<std::string>& firstColumn,
            const std::optional<std::string>& labelColumn) {
    setValidationData(table);
    setFirstColumnName(firstColumn);
    setLabelColumnName(labelColumn);
  }

  /// The name of the first column that a table choice holds, and otherwise the name stored.
  [[nodiscard]] std::optional<std::string> firstColumnName() const {
    const NamedTable* held = heldTable();
    return held ? std::optional(held->*FirstColumn) : textColumnNameStorage_;
  }
  /// The name of the label column that a table choice holds, and otherwise the name stored.
  [[nodiscard]] std::optional<std::string> labelColumnName() const {
    const NamedTable* held = heldTable();
    return held ? std::optional(held->labelColumn) : labelColumnNameStorage_;
  }
  /// Renames the first column of a table choice, or else stores `name`.
  void setFirstColumnName(const std::optional<std::string>& name) {
    if (const NamedTable* held = heldTable())
      setValidation(Choice::table(held->table, name.value_or(defaults().*FirstColumn), held->labelColumn));
    else
      textColumnNameStorage_ = name;
  }
  /// Renames the label column of a table choice, which also forgets the stored name of the first column, or else
  /// stores `name`.
  void setLabelColumnName(const std::optional<std::string>& name) {
    if (const NamedTable* held = heldTable()) {
      labelColumnNameStorage_ = std::nullopt;
      setValidation(Choice::table(held->table, held->*FirstColumn, name.value_or(defaults().labelColumn)));
    } else {
      labelColumnNameStorage_ = name;
    }
  }

 private:
  /// The table choice held on a newer system; otherwise null.
  [[nodiscard]] const NamedTable* heldTable() const {
    const auto* choice = std::get_if<Choice>(&validationStorage_);
    return choice && _isNewerSystem() ? choice->template payload<NamedTable>() : nullptr;
  }
  /// The names that a table has unless told otherwise.
  [[nodiscard]] static const NamedTable& defaults() {
    static const NamedTable named;
    return named;
  }

  std::variant<Choice, std::optional<VxDataTable>> validationStorage_;
  std::optional<std::string> textColumnNameStorage_;
  std::optional<std::string> labelColumnNameStorage_;
};

}  // namespace quenfold
