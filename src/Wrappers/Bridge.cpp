#include "Wrappers/Bridge.hpp"

#include <utility>

#include <Kembrik/Unicode.hpp>

namespace quenfold {

std::uint64_t nonNegative(std::int64_t number, std::string_view what) {
  if (number < 0)
    throw QuenfoldError::generic("The " + std::string(what) + " must not be negative, but it is " +
                                 std::to_string(number) + ".");
  return static_cast<std::uint64_t>(number);
}

std::int64_t signedCount(std::uint64_t count) {
  if (!std::in_range<std::int64_t>(count)) throw QuenfoldError::generic("The core returned an impossible count.");
  return static_cast<std::int64_t>(count);
}

std::string copiedText(const char* text) { return kembrik::repairedUTF8(present(text)); }

uq_flexible_type* _Bridge::handOver(QNFFeatureValue value) {
  const auto ownsValue = [&]() -> bool& {
    return std::get_deleter<QNFFeatureValue::Release>(value.rawValue_)->ownsValue;
  };
  if (value.rawValue_.use_count() != 1 || !ownsValue()) value = value.copy();
  ownsValue() = false;
  return rawValue(value);
}

}  // namespace quenfold
