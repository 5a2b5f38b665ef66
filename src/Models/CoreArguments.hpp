#pragma once

#include <initializer_list>
#include <utility>
#include <variant>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Wrappers/QNFParameters.hpp>

namespace quenfold {

/// One argument of a core call: a table, a column, or anything that makes a cell.
class CoreArgument {
 public:
  CoreArgument(const char* key, const VxDataTable& table) : key_(key), value_(table.getImpl()) {}
  CoreArgument(const char* key, const VxUntypedColumn& column) : key_(key), value_(column._result.get()._impl()) {}
  CoreArgument(const char* key, const QNFDictionary& dictionary) : key_(key), value_(QNFFeatureValue(dictionary)) {}
  template <_CellSource Cell>
  CoreArgument(const char* key, const Cell& cell) : key_(key), value_(featureValueOf(cell)) {}

  void addTo(QNFParameters& arguments) const {
    std::visit([&](const auto& value) { arguments.add(key_, value); }, value_);
  }

 private:
  const char* key_;
  std::variant<QNFFeatureValue, QNFTable, QNFColumn> value_;
};

/// The arguments of a core call, in the order given. An invalid table or column throws its error.
///
///     impl.callFunction(evaluateMethodName, coreArguments({{parameterTableKey, table}, {metricKey, reportKey}}));
[[nodiscard]] inline QNFParameters coreArguments(std::initializer_list<CoreArgument> entries) {
  QNFParameters arguments;
  for (const CoreArgument& entry : entries) entry.addTo(arguments);
  return arguments;
}

}  // namespace quenfold
