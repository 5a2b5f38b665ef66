#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <Kembrik/Error.hpp>

#include <quenfold/Wrappers/Describable.hpp>

namespace quenfold {

/// The domain of the library's errors.
inline constexpr std::string_view QuenfoldErrorDomain = "org.quenfold.Quenfold";

/// The error that the library throws: one of three kinds, and a sentence that names the problem.
///
///     try {
///       VxDataTable table("census.csv");
///     } catch (const QuenfoldError& error) {
///       std::cerr << error << '\n';
///     }
///
/// Where the library only forwards to the platform (making folders, for one) it lets the platform's `KBError` pass.
/// Both derive from `std::exception`.
class QuenfoldError final : public std::runtime_error, public CustomKBError, public LocalizedError {
 public:
  /// The kinds of failure. The position of each is its `errorCode`.
  enum class Kind { generic, type, io };

  /// The same text as `QuenfoldErrorDomain`.
  static constexpr std::string_view errorDomain = QuenfoldErrorDomain;

  /// A failure in the core, or one that the library's own checks found.
  [[nodiscard]] static QuenfoldError generic(const std::string& reason) { return {Kind::generic, reason}; }
  /// Chiefly an absent column, or a column or value of an unsuitable type.
  [[nodiscard]] static QuenfoldError type(const std::string& reason) { return {Kind::type, reason}; }
  /// A location from which no table can be read.
  [[nodiscard]] static QuenfoldError io(const std::string& reason) { return {Kind::io, reason}; }

  /// Which factory made this error.
  [[nodiscard]] Kind kind() const { return kind_; }
  /// The sentence that names the problem; also what `what()` gives.
  [[nodiscard]] std::string reason() const { return what(); }
  /// The reason alone.
  [[nodiscard]] std::string description() const { return reason(); }
  /// The reason alone.
  [[nodiscard]] std::string debugDescription() const { return reason(); }

  /// `errorDomain`.
  [[nodiscard]] std::string domain() const override { return std::string(errorDomain); }
  /// 0 for `generic`, 1 for `type`, 2 for `io`.
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }
  /// "reason" as a `std::string`, and "subtype", the error code, as a `std::int64_t`.
  [[nodiscard]] KBErrorUserInfo errorUserInfo() const override;
  /// The reason behind a prefix that names the kind. Always present.
  [[nodiscard]] std::optional<std::string> errorDescription() const override;

 private:
  QuenfoldError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}

  Kind kind_;
};

}  // namespace quenfold
