/*
 * Takes the text of a URL apart into scheme, authority, path and suffix, and puts it together
 * again. The path is held percent-decoded and is encoded only when the whole URL is written, while
 * the authority and the suffix, which is the query and fragment, stay as given. Methods that
 * derive another URL leave this one alone and change the path of a copy through `withPath`.
 */
#include <algorithm>
#include <charconv>
#include <ostream>

#include <fmt/core.h>

#include <Kembrik/URL.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold {
namespace {

namespace fs = std::filesystem;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAlphanumericOr(char c, std::string_view others) {
  return isLetter(c) || (c >= '0' && c <= '9') || others.find(c) != std::string_view::npos;
}

bool isScheme(std::string_view text) {
  return !text.empty() && isLetter(text.front()) &&
         std::ranges::all_of(text, [](char c) { return isAlphanumericOr(c, "+-."); });
}

// Works on bytes, so a letter outside ASCII takes several escapes: "é" in UTF-8 gives "%C3%A9". A
// percent sign, "?" and "#" are escaped too, or reading the text back would take them for an
// escape or the start of the suffix.
std::string percentEncoded(std::string_view path) {
  std::string encoded;
  for (char c : path) {
    if (isAlphanumericOr(c, "/-._~!$&'()*+,=:@"))
      encoded += c;
    else
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
  }
  return encoded;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    const std::string_view digits = text.substr(i + 1, 2);
    unsigned char byte = 0;
    const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16).ptr;
    // Both digits must have been read: "%4G" stops after one, and a "%" at the very end has none.
    // "%00" is refused as well.
    if (end - digits.data() != 2 || byte == 0) return std::nullopt;
    decoded += static_cast<char>(byte);
    i += 2;
  }
  return decoded;
}

/// Removes and returns what precedes the first of `stops`.
std::string_view takeUntil(std::string_view& text, std::string_view stops) {
  // If no stop occurs, the search gives `npos` and all of the text is taken.
  const std::string_view taken = text.substr(0, text.find_first_of(stops));
  text.remove_prefix(taken.size());
  return taken;
}

}  // namespace

URL::URL(const fs::path& path) : scheme_("file"), authority_("") {
  std::error_code ignored;
  path_ = path.is_absolute() ? path : fs::current_path(ignored) / path;
}

std::optional<URL> URL::fromString(std::string_view text) {
  const std::string_view scheme = takeUntil(text, ":");
  // An empty rest means that there was no colon, for a colon that was found is still at the front.
  if (text.empty() || !isScheme(scheme)) return std::nullopt;
  text.remove_prefix(1);

  URL url;
  url.scheme_ = kembrik::lowercasedASCII(scheme);
  if (url.isFileURL()) url.authority_ = "";
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    url.authority_ = takeUntil(text, "/?#");
  }
  auto path = percentDecoded(takeUntil(text, "?#"));
  if (!path || (url.isFileURL() && !path->starts_with('/'))) return std::nullopt;
  url.path_ = std::move(*path);
  url.suffix_ = text;
  return url;
}

URL URL::fromStringOrPath(std::string_view text) {
  // A URL with another scheme is not returned: its text is taken for a path.
  if (auto url = fromString(text); url && url->isFileURL()) return *url;
  return fs::path(text);
}

std::string URL::absoluteString() const {
  return scheme_ + ":" + (authority_ ? "//" + *authority_ : "") + percentEncoded(path_) + suffix_;
}

std::string URL::path() const {
  const std::size_t last = path_.find_last_not_of('/');
  // Trailing slashes go, but the root keeps one: "/a/b/" gives "/a/b", and "//" gives "/".
  return path_.substr(0, last == std::string::npos ? 1 : last + 1);
}

std::string URL::lastPathComponent() const {
  const std::string whole = path();
  return whole == "/" ? whole : whole.substr(whole.rfind('/') + 1);
}

std::string URL::pathExtension() const {
  const std::string name = lastPathComponent();
  const std::size_t period = name.rfind('.');
  // A period in front marks a hidden file, not an extension: ".profile" has none.
  return period == std::string::npos || period == 0 ? "" : name.substr(period + 1);
}

URL URL::appendingPathComponent(std::string_view component) const {
  while (component.starts_with('/')) component.remove_prefix(1);
  return withPath(path_ + (hasDirectoryPath() ? "" : "/") + std::string(component));
}

URL URL::appendingPathExtension(std::string_view extension) const {
  return withPath(path() + "." + std::string(extension));
}

URL URL::deletingLastPathComponent() const {
  const std::string whole = path();
  // The slash stays, so "/a/b/" gives "/a/" and the root gives itself.
  return withPath(whole.substr(0, whole.rfind('/') + 1));
}

URL URL::deletingPathExtension() const {
  const std::string extension = pathExtension();
  if (extension.empty()) return *this;
  const std::string whole = path();
  // One more than the extension, for its period: "/a/b.txt" loses four of its eight bytes.
  return withPath(whole.substr(0, whole.size() - extension.size() - 1));
}

// Goes by the text alone and never looks at the disk: "/a/../b" gives "/b" even where "/a" is a
// link.
URL URL::standardized() const { return withPath(fs::path(path_).lexically_normal()); }

URL URL::resolvingSymlinksInPath() const {
  if (!isFileURL()) return *this;
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path_, error);
  return error ? *this : withPath(resolved);
}

URL URL::withPath(std::string path) const {
  URL url = *this;
  url.path_ = std::move(path);
  return url;
}

std::ostream& operator<<(std::ostream& stream, const URL& url) { return stream << url.absoluteString(); }

}  // namespace quenfold
