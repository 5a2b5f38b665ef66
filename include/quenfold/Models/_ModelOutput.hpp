#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Wrappers/QNFModel.hpp>

namespace quenfold {

/// `_Model::Output`: a reply of the core, in the library's types.
class [[nodiscard]] _ModelOutput {
 public:
  /// The cases, one for each factory.
  enum class Kind { table, column, value, string, int_, model, parameters, invalid };

  /// Sorts a reply into its case. A text or an integer is a `value`, like any other cell.
  explicit _ModelOutput(const QNFVariant& reply);

  /// @name The cases
  /// @{

  /// The output of each case, holding what it is given.
  static _ModelOutput table(VxDataTable table) { return holding(std::move(table)); }
  static _ModelOutput column(VxUntypedColumn column) { return holding(std::move(column)); }
  static _ModelOutput value(VxDataValue value) { return holding(std::move(value)); }
  static _ModelOutput string(std::string text) { return holding(std::move(text)); }
  static _ModelOutput int_(std::int64_t integer) { return holding(integer); }
  static _ModelOutput model(QNFModel model) { return holding(std::move(model)); }
  static _ModelOutput parameters(QNFParameters parameters) { return holding(std::move(parameters)); }
  static _ModelOutput invalid() { return holding(std::monostate()); }
  /// @}

  /// Which case this is.
  [[nodiscard]] Kind kind() const { return static_cast<Kind>(contents_.index()); }

  /// The payload, if it is a `T`.
  template <class T>
  [[nodiscard]] std::optional<T> as() const {
    const T* payload = std::get_if<T>(&contents_);
    return payload ? std::optional<T>(*payload) : std::nullopt;
  }

 private:
  template <class T>
  _ModelOutput(std::in_place_type_t<T> type, T payload) : contents_(type, std::move(payload)) {}
  template <class T>
  static _ModelOutput holding(T payload) {
    return {std::in_place_type<T>, std::move(payload)};
  }

  std::variant<VxDataTable, VxUntypedColumn, VxDataValue, std::string, std::int64_t, QNFModel, QNFParameters,
               std::monostate>
      contents_;
};

}  // namespace quenfold
