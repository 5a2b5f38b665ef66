#pragma once

#include <locale>
#include <mutex>
#include <optional>

namespace quenfold::ulmoq {

/// While it lives, new streams write numbers without grouping and with a decimal point.
///
/// XGBoost passes its own numbers through streams, and fails or misreads them under a global locale that writes
/// "1,024". Only such a locale is touched, and since the whole process shares it, keep the scope brief.
class PlainNumbers {
 public:
  PlainNumbers();
  PlainNumbers(const PlainNumbers&) = delete;
  PlainNumbers& operator=(const PlainNumbers&) = delete;
  ~PlainNumbers();

 private:
  std::unique_lock<std::mutex> lock_;
  std::optional<std::locale> replaced_;
};

}  // namespace quenfold::ulmoq
