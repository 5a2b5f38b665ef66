#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

/// `error` itself if it is a `QuenfoldError`, and otherwise a generic one with its message.
[[nodiscard]] QuenfoldError _asQuenfoldError(const std::exception_ptr& error);

/// A value, or the error that stands in its place. Copies share the error object.
/// Work that gives nothing but may fail has a `_ResultType<std::monostate>`.
template <class T>
class [[nodiscard]] _ResultType {
 public:
  /// The case of a live value.
  static _ResultType value(T value) { return _ResultType(std::in_place_index<0>, std::move(value)); }
  /// The case of an error, which may be anything that was thrown.
  static _ResultType error(std::exception_ptr error) { return _ResultType(std::in_place_index<1>, std::move(error)); }
  /// The case of an error of the library's.
  static _ResultType error(const QuenfoldError& reason) { return error(std::make_exception_ptr(reason)); }

  /// @name The value, or null
  /// @{

  /// The value, or null if this holds an error.
  [[nodiscard]] const T* ifValid() const { return std::get_if<0>(&contents_); }
  [[nodiscard]] T* ifValid() { return std::get_if<0>(&contents_); }
  /// @}

  /// The error as it was thrown, or null.
  [[nodiscard]] std::exception_ptr failure() const { return ifValid() ? nullptr : std::get<1>(contents_); }

  /// The value. Throws the error if there is none.
  const T& get() const {
    if (!ifValid()) std::rethrow_exception(failure());
    return *ifValid();
  }

 private:
  template <class Case, class Contents>
  _ResultType(Case which, Contents&& contents) : contents_(which, std::forward<Contents>(contents)) {}

  std::variant<T, std::exception_ptr> contents_;
};

/// The base of the values that carry an error instead of throwing it: columns, tables and metrics.
template <class T>
class _ResultHolder {
 public:
  /// Holds `result` as it is.
  explicit _ResultHolder(_ResultType<T> result) : _result(std::move(result)) {}
  /// An invalid value that carries `error`.
  explicit _ResultHolder(const QuenfoldError& error) : _result(_ResultType<T>::error(error)) {}

  /// Whether the operations that led here all succeeded.
  [[nodiscard]] bool isValid() const { return _result.ifValid() != nullptr; }
  /// The first failure on the way here, if there was one.
  /// An exception of another type, as a map's function may throw, appears as a generic error with its message.
  [[nodiscard]] std::optional<QuenfoldError> error() const {
    return isValid() ? std::nullopt : std::optional(_asQuenfoldError(_result.failure()));
  }

  _ResultType<T> _result;  ///< The live object or the error.
};

/// @name The result for a body that returns `Answer`
/// @{
template <class Answer>
struct _ResultFor : std::type_identity<_ResultType<Answer>> {};
template <class T>
struct _ResultFor<_ResultType<T>> : std::type_identity<_ResultType<T>> {};
template <>
struct _ResultFor<void> : std::type_identity<_ResultType<std::monostate>> {};
/// @}

/// Runs `body` and keeps what it returns or throws. A `_ResultType` that it returns is handed on as it is.
template <class Body>
auto nullaryDo(Body&& body) -> typename _ResultFor<std::decay_t<std::invoke_result_t<Body&>>>::type {
  using Answer = std::decay_t<std::invoke_result_t<Body&>>;
  using Result = typename _ResultFor<Answer>::type;
  try {
    if constexpr (std::is_same_v<Answer, Result>) {
      return body();
    } else if constexpr (std::is_void_v<Answer>) {
      body();
      return Result::value({});
    } else {
      return Result::value(body());
    }
  } catch (...) {
    return Result::error(std::current_exception());
  }
}

/// `nullaryDo` of `body(value)`. An invalid operand passes its error on, and `body` does not run.
template <class A, class Body>
auto unaryDo(const _ResultType<A>& operand, Body&& body) {
  const auto run = [&] { return std::invoke(body, *operand.ifValid()); };
  return operand.ifValid() ? nullaryDo(run) : decltype(nullaryDo(run))::error(operand.failure());
}

/// `body(value)`, or `defaultVal` for an invalid operand.
template <class A, class Body, class Answer = std::decay_t<std::invoke_result_t<Body&, const A&>>>
[[nodiscard]] Answer unaryDo(const _ResultType<A>& operand, std::type_identity_t<Answer> defaultVal, Body&& body) {
  return operand.ifValid() ? std::invoke(body, *operand.ifValid()) : defaultVal;
}

/// `unaryDo` for two operands. If both are invalid, the error of the first wins.
template <class A, class B, class Body>
auto binaryDo(const _ResultType<A>& first, const _ResultType<B>& second, Body&& body) {
  return unaryDo(first,
                 [&](const A& a) { return unaryDo(second, [&](const B& b) { return std::invoke(body, a, b); }); });
}

/// `body` of the two values, or `defaultVal` if either operand is invalid.
template <class A, class B, class Body, class Answer = std::decay_t<std::invoke_result_t<Body&, const A&, const B&>>>
[[nodiscard]] Answer binaryDo(const _ResultType<A>& first, const _ResultType<B>& second,
                              std::type_identity_t<Answer> defaultVal, Body&& body) {
  return first.ifValid() && second.ifValid() ? std::invoke(body, *first.ifValid(), *second.ifValid()) : defaultVal;
}

/// What `body` returns, or nothing if it throws an `Error`.
template <class Error = QuenfoldError, class Body>
[[nodiscard]] auto _attempt(Body&& body) -> decltype(std::optional(body())) {
  try {
    return body();
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace quenfold
