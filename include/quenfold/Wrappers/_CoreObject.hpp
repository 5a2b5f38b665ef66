#pragma once

#include <memory>
#include <utility>

namespace quenfold {

struct _Bridge;

/// The base of every bridge class: a counted reference to one core handle, which `destroy` releases when the last
/// reference goes. Copies share the core object, and passing one to an operation only lends it.
///
/// Operations that can fail throw `QuenfoldError::generic`. The handle itself never leaves the bridge.
template <class CoreHandle, void (*destroy)(void*)>
class _CoreObject {
 public:
  /// A handle on its way into a bridge object. Only the bridge can make one.
  class Reference {
    friend _Bridge;
    friend _CoreObject;
    explicit Reference(std::shared_ptr<CoreHandle> handle) : handle_(std::move(handle)) {}
    std::shared_ptr<CoreHandle> handle_;
  };

  /// Takes over a handle.
  explicit _CoreObject(Reference reference) : rawValue_(std::move(reference.handle_)) {}

 private:
  friend _Bridge;
  using Handle = CoreHandle;

  struct Release {
    bool ownsValue;
    void operator()(Handle* handle) const {
      if (ownsValue) destroy(handle);
    }
  };

  std::shared_ptr<Handle> rawValue_;
};

}  // namespace quenfold
