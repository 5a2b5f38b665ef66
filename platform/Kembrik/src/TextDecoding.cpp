/*
 * Turns bytes in an unstated Unicode encoding into UTF-8 text, or into nothing if they are
 * malformed. A byte order mark at the start picks the encoding and is dropped; bytes without one
 * are taken as UTF-8. UTF-8 is only checked and copied, while wider units are read one by one,
 * joined into scalars and encoded anew.
 */
#include <array>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <Kembrik/Unicode.hpp>

namespace quenfold::kembrik {
namespace {

enum class Order { little, big };

struct Encoding {
  std::string_view mark;
  std::size_t unitSize;  // 1, 2 or 4 bytes
  Order order;
};

/// UTF-32 first, for its little-endian mark begins with that of UTF-16.
constexpr std::array<Encoding, 5> encodings{{
    {{"\xFF\xFE\x00\x00", 4}, 4, Order::little},
    {{"\x00\x00\xFE\xFF", 4}, 4, Order::big},
    {"\xFF\xFE", 2, Order::little},
    {"\xFE\xFF", 2, Order::big},
    {"\xEF\xBB\xBF", 1, Order::little},
}};

// Gathers the bytes from the most significant down, whatever the machine's own order:
// little-endian 41 00 is read from its last byte and gives 0x0041. The caller must make sure that
// a whole unit is left at `offset`.
std::uint32_t unitAt(std::string_view bytes, std::size_t offset, const Encoding& encoding) {
  std::uint32_t unit = 0;
  for (std::size_t index = 0; index < encoding.unitSize; ++index) {
    const std::size_t byte = encoding.order == Order::big ? index : encoding.unitSize - 1 - index;
    unit = unit << 8 | static_cast<std::uint8_t>(bytes[offset + byte]);
  }
  return unit;
}

bool appendScalar(std::uint32_t scalar, std::string& text) {
  // Only UTF-32 can fail here, for a UTF-16 unit or joined pair is in range by now. The macro
  // below checks nothing itself.
  if (scalar > 0x10FFFF || U_IS_SURROGATE(scalar)) return false;
  std::array<std::uint8_t, U8_MAX_LENGTH> encoded{};
  std::size_t length = 0;
  U8_APPEND_UNSAFE(encoded.data(), length, scalar);
  text.append(reinterpret_cast<const char*>(encoded.data()), length);
  return true;
}

std::optional<std::string> decodedWide(std::string_view bytes, const Encoding& encoding) {
  if (bytes.size() % encoding.unitSize != 0) return std::nullopt;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t offset = 0; offset < bytes.size(); offset += encoding.unitSize) {
    std::uint32_t scalar = unitAt(bytes, offset, encoding);
    // A pair fills two units: D83D DE00 becomes U+1F600. A lone or reversed half fails.
    if (encoding.unitSize == 2 && U16_IS_SURROGATE(scalar)) {
      const std::size_t next = offset + 2;
      if (!U16_IS_SURROGATE_LEAD(scalar) || next >= bytes.size()) return std::nullopt;
      const std::uint32_t trail = unitAt(bytes, next, encoding);
      if (!U16_IS_TRAIL(trail)) return std::nullopt;
      scalar = U16_GET_SUPPLEMENTARY(scalar, trail);
      // The loop's own step then passes the trail unit.
      offset = next;
    }
    if (!appendScalar(scalar, text)) return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<std::string> decodedText(std::string_view bytes) {
  for (const Encoding& encoding : encodings) {
    if (!bytes.starts_with(encoding.mark)) continue;
    const std::string_view rest = bytes.substr(encoding.mark.size());
    if (encoding.unitSize > 1) return decodedWide(rest, encoding);
    bytes = rest;
    break;
  }
  if (!isValidUTF8(bytes)) return std::nullopt;
  return std::string(bytes);
}

}  // namespace quenfold::kembrik
