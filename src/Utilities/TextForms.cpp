#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include <Kembrik/Unicode.hpp>

#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold::forms {
namespace {

/// Between these magnitudes a double prints without an exponent.
constexpr double leastPlainMagnitude = 1e-4;
constexpr double plainMagnitudeLimit = 1e16;

/// Room for a sign, the 309 digits of the largest double and a point.
constexpr int longestWholePart = 311;

template <class... Precision>
std::string printed(double number, std::chars_format format, Precision... decimals) {
  if (std::isnan(number)) return "nan";  // whatever its sign
  std::string text((longestWholePart + ... + decimals), '\0');
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), number, format, decimals...).ptr};
}

}  // namespace

std::string doubleText(double number) {
  const double magnitude = std::abs(number);
  const bool isPlain = number == 0 || (magnitude >= leastPlainMagnitude && magnitude < plainMagnitudeLimit);
  if (!isPlain) return printed(number, std::chars_format::scientific);
  return printed(number, std::chars_format::fixed) + (number == std::trunc(number) ? ".0" : "");
}

std::string fixedPoint(double number, int decimals) {
  return printed(number, std::chars_format::fixed, std::max(decimals, 0));
}

std::string percent(double fraction) { return fixedPoint(fraction * 100) + "%"; }

std::string padded(std::string_view text, std::int64_t width) {
  const auto length = static_cast<std::int64_t>(kembrik::characterCount(text));
  return std::string(text).append(static_cast<std::size_t>(std::max(width, length) - length), ' ');
}

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string plainName(const std::type_info& type) {
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                         std::free);
  const std::string name = demangled ? demangled.get() : type.name();
  const std::size_t lastScope = name.rfind("::", name.find('<'));
  return lastScope == std::string::npos ? name : name.substr(lastScope + 2);
}

}  // namespace quenfold::forms
