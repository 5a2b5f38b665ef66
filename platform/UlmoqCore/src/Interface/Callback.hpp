#pragma once

#include <cstddef>
#include <memory>

#include <Kembrik/FunctionRef.hpp>
#include <UlmoqCore/Columns.h>

#include "Interface/ValueHandles.hpp"
#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// A function of the caller's that returns values, with the context that it owns for the length of one call.
template <class Function>
class Callback {
 public:
  Callback(Function function, uq_context_release release, void* context)
      : function_(function), release_(release), context_(context) {}
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() {
    if (release_) release_(context_);
  }

  /// Lends the handles to the function. Throws `Error` if that reports one, or returns no value.
  template <class... Handles>
  Value operator()(Handles... arguments) const {
    if (!function_) throw Error("Expected a function, but the pointer is null.");
    uq_error* slot = nullptr;
    const Owned<uq_flexible_type> result(function_(&arguments..., context_, &slot), uq_v1_release);
    if (const Owned<uq_error> failure{slot, uq_v1_release}) throw Error("{}", valueOf(slot));
    return std::move(valueOf(result.get()));
  }

 private:
  template <class Kind>
  using Owned = std::unique_ptr<Kind, void (*)(void*)>;

  Function function_;
  uq_context_release release_;
  void* context_;
};

/// A column of `type` with `cellAt(row)` for each row below `count`, asked for in order on this thread. Throws `Error`
/// if a cell is of another type; only an integer may stand for a double.
[[nodiscard]] Column mappedColumn(Type type, std::size_t count, kembrik::FunctionRef<Value(std::size_t)> cellAt);

}  // namespace quenfold::ulmoq
