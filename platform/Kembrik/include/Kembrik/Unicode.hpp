#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// UTF-8 text. Every function accepts ill-formed bytes, and is quick on ASCII.
namespace quenfold::kembrik {

/// Whether every byte is below 128.
[[nodiscard]] bool isASCII(std::string_view text);

/// Whether `text` is well-formed UTF-8.
[[nodiscard]] bool isValidUTF8(std::string_view text);

/// `bytes` with each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string repairedUTF8(std::string_view bytes);

/// The text that a file's `bytes` hold, as UTF-8: UTF-8 with or without a byte-order mark, or UTF-16 or UTF-32 with
/// one, in either byte order. The mark is dropped. Nothing if the bytes are ill-formed in their encoding.
[[nodiscard]] std::optional<std::string> decodedText(std::string_view bytes);

/// Whether `text` is its own canonical composition (NFC).
[[nodiscard]] bool isComposed(std::string_view text);

/// The canonical composition (NFC) of `text`. Ill-formed bytes pass through.
[[nodiscard]] std::string composed(std::string_view text);

/// Whether two texts are canonically equivalent, such as "é" written as one scalar and as two.
[[nodiscard]] bool canonicallyEqual(std::string_view left, std::string_view right);

/// Whether `left` sorts first, by Unicode scalar values after canonical composition.
[[nodiscard]] bool canonicallyLess(std::string_view left, std::string_view right);

/// A hash of `bytes` that is the same on every machine, so files may rely on it.
[[nodiscard]] std::uint64_t hashOf(std::string_view bytes, std::uint64_t seed = 0);

/// A hash under which canonically equivalent texts agree.
[[nodiscard]] std::uint64_t canonicalHash(std::string_view text);

/// The number of characters as a reader counts them: extended grapheme clusters.
[[nodiscard]] std::size_t characterCount(std::string_view text);

/// The first `count` characters of `text`, or all of it.
[[nodiscard]] std::string_view characterPrefix(std::string_view text, std::size_t count);

/// Whether a search tells upper from lower case. Only ASCII letters have a case here.
enum class Matching { exact, ignoringCase };

/// `text` with every occurrence of `target`, found from left to right, replaced by `replacement`.
[[nodiscard]] std::string replacingOccurrences(std::string_view text, std::string_view target,
                                               std::string_view replacement, Matching matching = Matching::exact);

/// `text` with its ASCII letters in lower case.
[[nodiscard]] std::string lowercasedASCII(std::string_view text);

/// Orders the keys of a `std::map` by `canonicallyLess`.
struct CanonicalLess {
  using is_transparent = void;  ///< Allows look-ups by view.
  /// Compares two keys.
  bool operator()(std::string_view left, std::string_view right) const { return canonicallyLess(left, right); }
};

/// Hashes the keys of a `std::unordered_map` by `canonicalHash`.
struct CanonicalHash {
  using is_transparent = void;  ///< Allows look-ups by view.
  /// Hashes one key.
  std::size_t operator()(std::string_view text) const { return canonicalHash(text); }
};

/// Compares the keys of a `std::unordered_map` by `canonicallyEqual`.
struct CanonicalEqual {
  using is_transparent = void;  ///< Allows look-ups by view.
  /// Compares two keys.
  bool operator()(std::string_view left, std::string_view right) const { return canonicallyEqual(left, right); }
};

}  // namespace quenfold::kembrik
