#include <quenfold/Wrappers/EntryPoints/Models.h>
#include <quenfold/Wrappers/QNFModel.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFModel::QNFModel(const std::string& name) : QNFModel(checked<QNFModel>(__QNFCreateModel, name)) {}

QNFModel QNFModel::withURL(const URL& url) { return checked<QNFModel>(__QNFLoadModel, url.absoluteString()); }

std::string QNFModel::name() const { return checked<std::string>(__QNFModelName, *this); }

QNFVariant QNFModel::callFunction(const std::string& name, const QNFParameters& arguments) const {
  return checked<QNFVariant>(__QNFModelFunction, *this, name, arguments);
}

QNFVariant QNFCallFunction(const std::string& name, const QNFParameters& arguments) {
  return checked<QNFVariant>(__QNFFunction, name, arguments);
}

bool QNFVariant::isModel() const { return __QNFIsModel(lowered(*this)); }

QNFModel QNFVariant::model() const { return checked<QNFModel>(__QNFModelFromVariant, *this); }

}  // namespace quenfold
