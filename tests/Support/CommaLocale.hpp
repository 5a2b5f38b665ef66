#pragma once

#include <locale>
#include <string>

namespace quenfold::test {

/// While it lives, the process speaks German, whose numbers have a decimal comma, in its C and its C++ locales. If the
/// system lacks that locale, it is built from the system's locale sources into a folder of the test's own.
class CommaLocale {
 public:
  CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  ~CommaLocale();

  /// Whether the locale could be set; the reason why not, if it could not.
  [[nodiscard]] bool isSet() const { return problem_.empty(); }
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  std::string previous_;
  std::locale previousGlobal_;
  std::string problem_;
};

}  // namespace quenfold::test
