#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <quenfold/Wrappers/Handling.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>

/// What the bridge classes are made of. An operation is one line:
///
///     QNFFeatureValue QNFSequence::value(std::int64_t position) const {
///       return checked<QNFFeatureValue>(__QNFGetValue, *this, nonNegative(position, "position"));
///     }
namespace quenfold {

/// `pointer`, which the core must have given since it reported no failure. Throws if it did not.
template <class T>
T* present(T* pointer) {
  if (!pointer) throw QuenfoldError::generic("The core reported no failure but returned nothing.");
  return pointer;
}

/// `number` as the core takes it. Throws if it is negative; `what` names it in the message.
[[nodiscard]] std::uint64_t nonNegative(std::int64_t number, std::string_view what);

/// A count of the core's as the library gives it out. Throws if it does not fit.
[[nodiscard]] std::int64_t signedCount(std::uint64_t count);

/// A copy of a text of the core's, repaired to well-formed UTF-8.
[[nodiscard]] std::string copiedText(const char* text);

/// The only way into and out of a bridge object.
struct _Bridge {
  template <class Handle, auto destroy>
  static Handle* rawValue(const _CoreObject<Handle, destroy>& object) {
    return object.rawValue_.get();
  }

  /// An object that owns a new handle.
  template <class Object>
  static Object owning(typename Object::Handle* handle) {
    return Object(typename Object::Reference({present(handle), typename Object::Release{true}}));
  }

  /// An object over a handle that the core lends for the length of a callback.
  template <class Object>
  static Object borrowing(const typename Object::Handle* handle) {
    using Handle = typename Object::Handle;
    return Object(typename Object::Reference({const_cast<Handle*>(present(handle)), typename Object::Release{false}}));
  }

  /// Gives up the handle of `value` to the core. A value that is borrowed or shared is copied first.
  static uq_flexible_type* handOver(QNFFeatureValue value);
};

/// An argument of a bridge operation in the form that the entry points take.
template <class Argument>
auto lowered(const Argument& argument) {
  if constexpr (requires { _Bridge::rawValue(argument); })
    return _Bridge::rawValue(argument);
  else if constexpr (std::is_same_v<Argument, std::string>)
    return argument.c_str();
  else if constexpr (std::is_same_v<Argument, QNFFeatureValueType>)
    return coreCodeOf(argument);
  else
    return argument;
}

/// A checked call of an entry point with lowered arguments. Its result becomes a `Result`: a bridge object owns the
/// handle, a text is copied, a count is made signed, and a pointer must be there.
template <class Result = void, class EntryPoint, class... Arguments>
Result checked(EntryPoint entryPoint, const Arguments&... arguments) {
  const auto call = [&] { return handling(entryPoint, lowered(arguments)...); };
  using Raw = decltype(call());
  if constexpr (std::is_same_v<Result, std::string>)
    return copiedText(call());
  else if constexpr (std::is_same_v<Result, QNFFeatureValueType>)
    return featureValueTypeWithCode(call());
  else if constexpr (std::is_same_v<Result, std::int64_t> && std::is_same_v<Raw, std::uint64_t>)
    return signedCount(call());
  else if constexpr (std::is_pointer_v<Result>)
    return present(call());
  else if constexpr (std::is_class_v<Result>)
    return _Bridge::owning<Result>(call());
  else
    return static_cast<Result>(call());
}

}  // namespace quenfold
