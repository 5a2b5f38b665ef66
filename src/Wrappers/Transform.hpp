#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <quenfold/Wrappers/QNFColumn.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

/// What the core is given with the two callbacks of a map over cells or rows. It owns the context from then on.
template <class Input>
struct TransformContext {
  std::function<QNFFeatureValue(const Input&)> transform;
  std::exception_ptr& failure;

  /// Lends `rawInput` to the transform, and hands its answer over. No answer makes the core give up.
  template <class Handle>
  static uq_flexible_type* invokeContext(Handle* rawInput, void* context, uq_error**) noexcept {
    auto& self = *static_cast<TransformContext*>(context);
    try {
      return _Bridge::handOver(self.transform(_Bridge::borrowing<Input>(rawInput)));
    } catch (...) {
      self.failure = std::current_exception();
      return nullptr;
    }
  }

  static void releaseContext(void* context) noexcept { delete static_cast<TransformContext*>(context); }
};

/// The checked call `entryPoint(source, invokeContext, releaseContext, context, options...)`.
/// What `transform` throws never crosses the core, and is thrown from here as it was.
template <class Input, class EntryPoint, class Source, class... Options>
QNFColumn applied(EntryPoint entryPoint, const Source& source, std::function<QNFFeatureValue(const Input&)> transform,
                  const Options&... options) {
  using Context = TransformContext<Input>;
  std::exception_ptr failure;
  uq_error* error = nullptr;
  uq_colra* column = entryPoint(lowered(source), Context::invokeContext, Context::releaseContext,
                                new Context{std::move(transform), failure}, lowered(options)..., &error);
  if (failure) {
    __QNFDestroyError(error);  // it only says that an answer was missing
    std::rethrow_exception(failure);
  }
  handle(error);
  return _Bridge::owning<QNFColumn>(column);
}

}  // namespace quenfold
