#pragma once

#include <cstdint>
#include <string>

#include <quenfold/Wrappers/QNFColumn.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>
#include <quenfold/Wrappers/QNFTable.hpp>

namespace quenfold {

class QNFModel;
class QNFVariant;

/// The arguments of a named call in the core: values, tables, columns and further sets, each under a key.
class QNFParameters : public _CoreObject<uq_parameters, __QNFDestroyParameters> {
 public:
  using _CoreObject::_CoreObject;

  /// An empty set.
  QNFParameters();

  /// @name Adding an entry
  /// @{

  /// The set takes a snapshot of what it is given. A key that is already there gets the new entry.
  void add(const std::string& key, const QNFFeatureValue& featureValue);
  void add(const std::string& key, const QNFTable& table);
  void add(const std::string& key, const QNFColumn& column);
  void add(const std::string& key, const QNFParameters& parameters);
  /// @}

  /// Whether `key` has an entry.
  [[nodiscard]] bool contains(const std::string& key) const;

  /// @name Reading an entry
  /// @{

  /// Each throws for an absent key, and all but `variant` for an entry of another kind.
  [[nodiscard]] QNFFeatureValue featureValue(const std::string& key) const;
  [[nodiscard]] QNFTable table(const std::string& key) const;
  [[nodiscard]] QNFColumn column(const std::string& key) const;
  [[nodiscard]] QNFVariant variant(const std::string& key) const;
  /// @}
};

/// The result of a named call in the core, which is of one of several kinds. It never changes.
class QNFVariant : public _CoreObject<uq_variant, __QNFDestroyVariant> {
 public:
  using _CoreObject::_CoreObject;

  /// @name The kind of result
  /// @{

  /// These never fail. An integer is a value too.
  [[nodiscard]] bool isTable() const;
  [[nodiscard]] bool isColumn() const;
  [[nodiscard]] bool isFeatureValue() const;
  [[nodiscard]] bool isModel() const;
  [[nodiscard]] bool isParameters() const;
  [[nodiscard]] bool isInt() const;
  /// @}

  /// @name Reading
  /// @{

  /// Each throws for a result of another kind.
  [[nodiscard]] QNFTable table() const;
  [[nodiscard]] QNFColumn column() const;
  [[nodiscard]] QNFFeatureValue featureValue() const;
  [[nodiscard]] QNFModel model() const;
  [[nodiscard]] QNFParameters parameters() const;
  [[nodiscard]] std::int64_t int64Value() const;
  /// @}
};

}  // namespace quenfold
