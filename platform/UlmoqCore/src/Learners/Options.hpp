#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// The finite numbers that an option may be.
struct Bounds {
  double low = std::numeric_limits<double>::lowest();
  double high = std::numeric_limits<double>::max();
  bool excludesLow = false;
};

inline constexpr Bounds nonNegative{.low = 0};
inline constexpr Bounds positive{.low = 0, .excludesLow = true};
inline constexpr Bounds positiveFraction{.low = 0, .high = 1, .excludesLow = true};

/// Reads a dictionary of options. Each error names the option, and `finish` sees to it that none is ignored.
///
///     Options options(arguments, "options");
///     const auto depth = options.integer("max_depth", 6, 1, 64);
///     const auto step = options.real("step_size", 0.3, positiveFraction);
///     options.finish();
class Options {
 public:
  static constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();

  /// The options under `key`, or none if there is no such entry.
  Options(const Parameters& arguments, std::string_view key) : given_(arguments.get<Parameters>(key, {})) {}

  /// The option as a type of `Variant::as`, if it was given.
  template <class T>
  [[nodiscard]] std::optional<T> find(std::string_view key) {
    asked_.emplace_back(key);
    return given_.find<T>(key);
  }

  /// The option if it was given, which must be from `low` to `high`.
  [[nodiscard]] std::optional<std::int64_t> findInteger(std::string_view key, std::int64_t low,
                                                        std::int64_t high = largestCount);
  [[nodiscard]] std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t low,
                                     std::int64_t high = largestCount) {
    return findInteger(key, low, high).value_or(fallback);
  }
  [[nodiscard]] double real(std::string_view key, double fallback, Bounds bounds);
  /// Which of `choices` the option is. The first is the default.
  [[nodiscard]] std::size_t choice(std::string_view key, const std::vector<std::string_view>& choices);

  /// Throws `Error` if an option was given that nobody asked for.
  void finish() const { given_.allowOnly({asked_.begin(), asked_.end()}); }

 private:
  Parameters given_;
  std::vector<std::string> asked_;
};

}  // namespace quenfold::ulmoq
