#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenfold {

/// Details of an error, by name.
using KBErrorUserInfo = std::map<std::string, std::any>;

/// What an error type offers so that it can be handed over as a `KBError`.
class CustomKBError {
 public:
  /// The name of the family of errors that `errorCode` counts in.
  [[nodiscard]] virtual std::string domain() const = 0;
  /// Which error of its domain this is.
  [[nodiscard]] virtual std::int64_t errorCode() const = 0;
  /// The error's details.
  [[nodiscard]] virtual KBErrorUserInfo errorUserInfo() const = 0;

 protected:
  ~CustomKBError() = default;
};

/// The texts with which an error explains itself to a person. Each is absent unless the error type gives it.
class LocalizedError {
 public:
  /// What went wrong.
  [[nodiscard]] virtual std::optional<std::string> errorDescription() const { return std::nullopt; }
  /// Why it went wrong.
  [[nodiscard]] virtual std::optional<std::string> failureReason() const { return std::nullopt; }
  /// What might help.
  [[nodiscard]] virtual std::optional<std::string> recoverySuggestion() const { return std::nullopt; }
  /// Where to read more.
  [[nodiscard]] virtual std::optional<std::string> helpAnchor() const { return std::nullopt; }

 protected:
  ~LocalizedError() = default;
};

/// The domain of the errors of failed system calls, whose code is an `errno` value (`KBError::system`).
inline constexpr std::string_view KBSystemErrorDomain = "org.quenfold.posix";

/// The error that every platform library throws. `what()` is a sentence that names the file, value or option at fault.
class KBError : public std::runtime_error {
 public:
  /// An error of the platform's own domain, with the code 0.
  explicit KBError(const std::string& description);

  /// An error of any domain.
  KBError(const std::string& description, std::string domain, std::int64_t code, KBErrorUserInfo userInfo = {});

  /// Another library's error in the platform's form.
  template <class Error>
    requires std::derived_from<Error, CustomKBError> && std::derived_from<Error, LocalizedError>
  explicit KBError(const Error& error)
      : KBError(error.errorDescription().value_or(""), error.domain(), error.errorCode(), error.errorUserInfo()) {}

  /// A failed system call: "<attempt>: <what the system says about `code`>.", with `code` an `errno` value.
  [[nodiscard]] static KBError system(const std::string& attempt, int code);

  /// The name of the family of errors that `code` counts in.
  [[nodiscard]] const std::string& domain() const { return domain_; }
  /// Which error of its domain this is.
  [[nodiscard]] std::int64_t code() const { return code_; }
  /// The error's details.
  [[nodiscard]] const KBErrorUserInfo& userInfo() const { return userInfo_; }
  /// The same text as `what()`.
  [[nodiscard]] std::string localizedDescription() const { return what(); }

 private:
  std::string domain_;
  std::int64_t code_;
  KBErrorUserInfo userInfo_;
};

}  // namespace quenfold
