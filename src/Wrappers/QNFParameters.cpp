#include <quenfold/Wrappers/EntryPoints/Parameters.h>
#include <quenfold/Wrappers/QNFParameters.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFParameters::QNFParameters() : QNFParameters(_Bridge::owning<QNFParameters>(__QNFCreateParameters())) {}

void QNFParameters::add(const std::string& key, const QNFFeatureValue& featureValue) {
  checked(__QNFAddFeatureValueParameter, *this, key, featureValue);
}

void QNFParameters::add(const std::string& key, const QNFTable& table) {
  checked(__QNFAddTableParameter, *this, key, table);
}

void QNFParameters::add(const std::string& key, const QNFColumn& column) {
  checked(__QNFAddColumnParameter, *this, key, column);
}

void QNFParameters::add(const std::string& key, const QNFParameters& parameters) {
  checked(__QNFAddParameterParameter, *this, key, parameters);
}

bool QNFParameters::contains(const std::string& key) const {
  return checked<bool>(__QNFParametersContains, *this, key);
}

QNFFeatureValue QNFParameters::featureValue(const std::string& key) const {
  return checked<QNFFeatureValue>(__QNFFeatureValueForParameterKey, *this, key);
}

QNFTable QNFParameters::table(const std::string& key) const {
  return checked<QNFTable>(__QNFTableForParameterKey, *this, key);
}

QNFColumn QNFParameters::column(const std::string& key) const {
  return checked<QNFColumn>(__QNFColumnForParameterKey, *this, key);
}

QNFVariant QNFParameters::variant(const std::string& key) const {
  return checked<QNFVariant>(__QNFVariantForParameterKey, *this, key);
}

bool QNFVariant::isTable() const { return __QNFIsFrame(lowered(*this)); }

bool QNFVariant::isColumn() const { return __QNFIsColumn(lowered(*this)); }

bool QNFVariant::isFeatureValue() const { return __QNFIsFeatureValue(lowered(*this)); }

bool QNFVariant::isParameters() const { return __QNFIsParameters(lowered(*this)); }

bool QNFVariant::isInt() const { return __QNFIsInt64(lowered(*this)); }

QNFTable QNFVariant::table() const { return checked<QNFTable>(__QNFTableFromVariant, *this); }

QNFColumn QNFVariant::column() const { return checked<QNFColumn>(__QNFColumnFromVariant, *this); }

QNFFeatureValue QNFVariant::featureValue() const {
  return checked<QNFFeatureValue>(__QNFFeatureValueFromVariant, *this);
}

QNFParameters QNFVariant::parameters() const { return checked<QNFParameters>(__QNFParametersFromVariant, *this); }

std::int64_t QNFVariant::int64Value() const { return checked<std::int64_t>(__QNFInt64FromVariant, *this); }

}  // namespace quenfold
