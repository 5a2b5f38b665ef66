#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <Inferra/Text/Tokenizer.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {
namespace {

/// ICU counts in 32 bits, so a longer run without spaces is handed to it in pieces.
constexpr std::size_t longestRun = 1 << 24;

bool isSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

bool isLetterOrDigit(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

void check(UErrorCode status) {
  if (U_FAILURE(status)) throw KBError(std::string("A text could not be cut into words: ") + u_errorName(status) + ".");
}

/// ICU's name for the language and script that a tag starts with; empty, for the general rules, if there is none.
std::string localeOf(std::string tag) {
  constexpr std::size_t longestTag = 35;
  std::ranges::replace(tag, '_', '-');
  if (tag.size() > longestTag) return {};
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status)) return {};
  const std::string script = locale.getScript();
  return locale.getLanguage() + (script.empty() ? "" : "_" + script);
}

/// This thread's word breaker. One is costly to make, so the last is kept.
icu::BreakIterator& breakerFor(const std::string& locale) {
  thread_local std::string keptLocale;
  thread_local std::unique_ptr<icu::BreakIterator> kept;
  if (!kept || keptLocale != locale) {
    UErrorCode status = U_ZERO_ERROR;
    kept.reset(icu::BreakIterator::createWordInstance(icu::Locale(locale.c_str()), status));
    check(status);
    keptLocale = locale;
  }
  return *kept;
}

void appendSegments(std::string_view run, icu::BreakIterator& breaker, std::vector<std::string_view>& tokens) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUTextPointer text(utext_openUTF8(nullptr, run.data(), std::ssize(run), &status));
  breaker.setText(text.getAlias(), status);
  check(status);
  for (std::int32_t begin = 0, end; (end = breaker.next()) != icu::BreakIterator::DONE; begin = end) {
    if (!u_isUWhiteSpace(utext_char32At(text.getAlias(), begin))) tokens.push_back(run.substr(begin, end - begin));
  }
}

}  // namespace

Tokenizer::Tokenizer(std::string language) : language_(std::move(language)), locale_(localeOf(language_)) {}

std::vector<std::string_view> Tokenizer::tokens(std::string_view text) const {
  std::vector<std::string_view> tokens;
  for (auto next = text.begin(); (next = std::find_if_not(next, text.end(), isSpace)) != text.end();) {
    const std::string_view window = std::string_view(next, text.end()).substr(0, longestRun);
    const std::string_view run(window.begin(), std::ranges::find_if(window, isSpace));
    if (std::ranges::all_of(run, isLetterOrDigit)) {
      tokens.push_back(run);  // no language breaks between these
    } else {
      appendSegments(run, breakerFor(locale_), tokens);
    }
    next += run.size();
  }
  return tokens;
}

std::string Tokenizer::folded(std::string_view token) const {
  // "I" is the one ASCII letter whose lower case depends on the language.
  const bool isPlain = kembrik::isASCII(token) && (locale_.empty() || token.find('I') == std::string_view::npos);
  if (isPlain || token.size() > longestRun) return kembrik::lowercasedASCII(token);

  std::string lower;
  icu::StringByteSink<std::string> sink(&lower);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower(locale_.c_str(), 0, token, sink, nullptr, status);
  check(status);
  return kembrik::composed(kembrik::repairedUTF8(lower));
}

}  // namespace quenfold::inferra
