#pragma once

#include <string>

#include <Kembrik/URL.hpp>

#include <quenfold/Wrappers/QNFParameters.hpp>

namespace quenfold {

/// A model in the core, whose methods are called by name. UlmoqCore/Models.h lists those that all kinds have.
class QNFModel : public _CoreObject<uq_model, __QNFDestroyModel> {
 public:
  using _CoreObject::_CoreObject;

  /// An untrained model of the kind that the core calls `name`.
  explicit QNFModel(const std::string& name);
  /// The model that is stored at `url`.
  [[nodiscard]] static QNFModel withURL(const URL& url);

  /// What the core calls the model's kind.
  [[nodiscard]] std::string name() const;
  /// Runs a method, and returns when the core has finished. Whatever it changes, all copies of this object see.
  QNFVariant callFunction(const std::string& name, const QNFParameters& arguments) const;
};

/// Runs one of the core's toolkit functions, and returns when it has finished.
[[nodiscard]] QNFVariant QNFCallFunction(const std::string& name, const QNFParameters& arguments);

}  // namespace quenfold
