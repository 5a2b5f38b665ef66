/*
 * Checks, repairs, composes, compares, hashes and cuts UTF-8 text, with ICU for the rules of
 * Unicode and xxHash for the hashes. Pure ASCII ends validation and composition early, since it is
 * valid and composed as it stands. Equality, order and hash all go by the composed form (NFC), so
 * they agree with one another. Failures that ICU reports are thrown by `check`.
 */
#include <algorithm>
#include <limits>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>
#include <xxhash.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::kembrik {
namespace {

void check(UErrorCode status) {
  if (U_FAILURE(status)) throw KBError(std::string("A Unicode operation failed: ") + u_errorName(status) + ".");
}

icu::StringPiece pieceOf(std::string_view text) {
  // ICU takes signed 32-bit lengths; without this test the cast below would give a wrong one.
  if (text.size() > std::numeric_limits<std::int32_t>::max()) throw KBError("A text is longer than 2 GB.");
  return {text.data(), static_cast<std::int32_t>(text.size())};
}

// The instance belongs to ICU, so callers must not delete it.
const icu::Normalizer2& composer() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
  check(status);
  return *instance;
}

/// Moves `offset` past one scalar or one ill-formed sequence, and tells which it was.
bool skipScalar(std::string_view text, std::size_t& offset) {
  UChar32 scalar = 0;
  // The macro sets a negative scalar for an ill-formed sequence, and still moves on by at least
  // one byte, so the loops that call this come to an end.
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, text.size(), scalar);
  return scalar >= 0;
}

// Characters as a reader sees them, and the bytes that they fill: an "e" with a combining acute
// accent is one character of three bytes.
struct Characters {
  std::size_t count;
  std::size_t bytes;
};

/// The first `limit` characters of `text`, or all of them.
Characters leadingCharacters(std::string_view text, std::size_t limit) {
  // In ASCII, only a carriage return joins what follows it.
  if (isASCII(text) && text.find('\r') == std::string_view::npos)
    return {std::min(limit, text.size()), std::min(limit, text.size())};

  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUTextPointer view(utext_openUTF8(nullptr, text.data(), pieceOf(text).size(), &status));
  // ICU calls do nothing once `status` holds a failure, so the one check after this covers the
  // opening of the text too. It must come before `breaks` is used, which may be null after a
  // failure.
  const std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  check(status);
  breaks->setText(view.getAlias(), status);
  check(status);
  std::size_t count = 0;
  while (count < limit && breaks->next() != icu::BreakIterator::DONE) ++count;
  // Positions in a UTF-8 `UText` are byte offsets, and the iterator stays at the end once it has
  // run out.
  return {count, static_cast<std::size_t>(breaks->current())};
}

}  // namespace

bool isASCII(std::string_view text) {
  // Gathers the bits of all bytes: the top one ends up set if any byte is outside ASCII. Empty
  // text counts as ASCII.
  unsigned char bits = 0;
  for (char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

bool isValidUTF8(std::string_view text) {
  if (isASCII(text)) return true;
  for (std::size_t offset = 0; offset < text.size();)
    if (!skipScalar(text, offset)) return false;
  return true;
}

std::string repairedUTF8(std::string_view bytes) {
  if (isValidUTF8(bytes)) return std::string(bytes);
  std::string repaired;
  for (std::size_t offset = 0; offset < bytes.size();) {
    const std::size_t start = offset;
    const bool wellFormed = skipScalar(bytes, offset);
    // Each ill-formed sequence gives one replacement character, and what is well formed around it
    // is kept.
    repaired += wellFormed ? bytes.substr(start, offset - start) : "\uFFFD";
  }
  return repaired;
}

bool isComposed(std::string_view text) {
  if (isASCII(text)) return true;
  UErrorCode status = U_ZERO_ERROR;
  const bool answer = composer().isNormalizedUTF8(pieceOf(text), status);
  check(status);
  return answer;
}

std::string composed(std::string_view text) {
  if (isASCII(text)) return std::string(text);
  std::string result;
  icu::StringByteSink sink(&result);
  UErrorCode status = U_ZERO_ERROR;
  composer().normalizeUTF8(0, pieceOf(text), sink, nullptr, status);
  check(status);
  return result;
}

bool canonicallyEqual(std::string_view left, std::string_view right) {
  // Two composed texts with different bytes cannot be equal, so composing is left for when at
  // least one is not composed.
  return left == right || (!(isComposed(left) && isComposed(right)) && composed(left) == composed(right));
}

// A composed text is its own composition, so both branches give the same order and can be mixed
// within one sorted container.
bool canonicallyLess(std::string_view left, std::string_view right) {
  // UTF-8 sorts by bytes as its scalars do by value.
  return isComposed(left) && isComposed(right) ? left < right : composed(left) < composed(right);
}

std::uint64_t hashOf(std::string_view bytes, std::uint64_t seed) {
  return XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed);
}

std::uint64_t canonicalHash(std::string_view text) { return isComposed(text) ? hashOf(text) : hashOf(composed(text)); }

// No text has more characters than bytes, so its size is a limit that never cuts.
std::size_t characterCount(std::string_view text) { return leadingCharacters(text, text.size()).count; }

std::string_view characterPrefix(std::string_view text, std::size_t count) {
  return text.substr(0, leadingCharacters(text, count).bytes);
}

std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement,
                                 Matching matching) {
  // An empty target would be found again and again at the same place, and the loop below would not
  // end.
  if (target.empty()) return std::string(text);
  // Lowercasing touches ASCII letters only and keeps the length, so an offset found in `haystack`
  // also holds in `text`, from which the result is copied with its case intact.
  const auto searchable = [&](std::string_view original) {
    return matching == Matching::exact ? std::string(original) : lowercasedASCII(original);
  };
  const std::string haystack = searchable(text);
  const std::string needle = searchable(target);

  std::string result;
  std::size_t copied = 0;
  // Goes on after each match, so matches do not overlap: "aa" replaced by "b" turns "aaa" into
  // "ba".
  for (std::size_t found; (found = haystack.find(needle, copied)) != std::string::npos; copied = found + needle.size())
    result.append(text.substr(copied, found - copied)).append(replacement);
  return result.append(text.substr(copied));
}

std::string lowercasedASCII(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  return lowered;
}

}  // namespace quenfold::kembrik
