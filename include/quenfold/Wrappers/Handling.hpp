#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include <UlmoqCore/Types.h>

#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

/// Does nothing for a null handle. Otherwise puts the core's message into the library's words, writes it to the
/// structured log at error level, releases `error` and throws `QuenfoldError::generic`. What the core quotes (the
/// user's names of files, folders and columns, and other libraries' messages) is passed on as it is.
void handle(uq_error* error);

/// A checked call: runs `body(arguments..., slot)` once, with an empty error slot, and returns its result unexamined.
/// If the body fills the slot, the result is dropped and the error is thrown as by `handle`.
///
///     double number = handling(__QNFDoubleValue, value);
template <class Body, class... Arguments>
  requires std::invocable<Body, Arguments..., uq_error**>
auto handling(Body&& body, Arguments&&... arguments) {
  uq_error* error = nullptr;
  const auto call = [&] { return std::forward<Body>(body)(std::forward<Arguments>(arguments)..., &error); };
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    if (error) handle(error);
  } else {
    auto result = call();
    if (error) handle(error);
    return result;
  }
}

}  // namespace quenfold
