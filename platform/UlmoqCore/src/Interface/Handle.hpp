#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <Kembrik/Parallel.hpp>
#include <UlmoqCore/Types.h>

#include "Values/Error.hpp"

/// What every function of the C interface is made of:
///
///     uq_colra* uq_v1_colra_sort(const uq_colra* column, bool increasing, uq_error** error) {
///       return guarded(error, [&] { return handOut(sorted(valueOf(column), increasing)); });
///     }
///
/// A kind of handle is a struct that derives from `Owner` and has a `noun`, and an overload of `handOut`.
namespace quenfold::ulmoq {

/// The start of every handle, by which its kind is told and it is released.
struct Handle {
  virtual ~Handle() = default;
};

template <class Contents>
struct Owner : Handle {
  explicit Owner(Contents contents) : value(std::move(contents)) {}
  Contents value;
};

/// The contents of `handle`, or null if it is null or really of another kind.
template <class Kind>
auto* valueIfValid(Kind* handle) noexcept {
  // Nothing may be assumed about the handle's type until it has been looked at.
  const auto* start = static_cast<const Handle*>(static_cast<const void*>(handle));
  return start && typeid(*start) == typeid(Kind) ? &handle->value : nullptr;
}

/// The contents of `handle`. Throws `Error` if it is null or really of another kind.
template <class Kind>
auto& valueOf(Kind* handle) {
  if (auto* value = valueIfValid(handle)) return *value;
  throw Error("Expected {}, but the handle is {}.", Kind::noun, handle ? "of another kind" : "null");
}

/// A text argument, repaired to well-formed UTF-8. Throws `Error` if it is null.
[[nodiscard]] std::string textOf(const char* text);

/// A path argument, byte for byte. Throws `Error` if it is null.
[[nodiscard]] std::string pathOf(const char* path);

/// Stores the exception being handled in `slot`, if there is a slot.
void reportCurrentException(uq_error** slot) noexcept;

/// The result of `body`; or, if it throws anything, an error in `slot` and a zero result. The calling thread is at
/// work for the library meanwhile.
template <class Body>
auto guarded(uq_error** slot, Body&& body) noexcept -> decltype(body()) {
  try {
    const kembrik::AtWork atWork;
    return body();
  } catch (...) {
    reportCurrentException(slot);
    return decltype(body())();
  }
}

}  // namespace quenfold::ulmoq

struct uq_error : quenfold::ulmoq::Owner<std::string> {
  using Owner::Owner;
  static constexpr std::string_view noun = "an error";
};
