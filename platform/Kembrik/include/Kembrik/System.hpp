#pragma once

#include <compare>
#include <string>

namespace quenfold {

/// A version of the platform.
struct KBSystemVersion {
  int major;  ///< 10 in 10.15.
  int minor;  ///< 15 in 10.15.

  /// The version that the process runs on: 10.15 or later, unless a `KBSystemVersionOverride` says otherwise.
  [[nodiscard]] static KBSystemVersion current();

  /// Older versions sort first.
  friend auto operator<=>(const KBSystemVersion&, const KBSystemVersion&) = default;
};

/// While it lives, the whole process sees another system version. For tests of what depends on the version.
class KBSystemVersionOverride {
 public:
  /// Makes `version` the current one.
  explicit KBSystemVersionOverride(KBSystemVersion version);
  KBSystemVersionOverride(const KBSystemVersionOverride&) = delete;
  KBSystemVersionOverride& operator=(const KBSystemVersionOverride&) = delete;
  ~KBSystemVersionOverride();

 private:
  KBSystemVersion previous_;
};

/// The full name of the user who runs the process; failing that the login name, and failing that the empty text.
[[nodiscard]] std::string KBFullUserName();

}  // namespace quenfold
