#pragma once

#include <compare>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quenfold {

/// A location: usually a file or folder, but any scheme can be named.
///
///     URL table = "data/census.csv";                       // a path becomes a file URL
///     URL page = *URL::fromString("https://example.org/a");
///
/// Only `resolvingSymlinksInPath` looks at the file system; a URL names a folder when its text ends in "/".
class URL {
 public:
  /// The file URL of a path. A relative path starts at the current directory; "~" is not expanded.
  URL(const std::filesystem::path& path);
  /// The file URL of a path, never of a URL's text: see `fromString` for that.
  URL(const std::string& path) : URL(std::filesystem::path(path)) {}
  /// The file URL of a path.
  URL(const char* path) : URL(std::filesystem::path(path)) {}

  /// Parses "scheme:..." text. Nothing if there is no scheme, or a percent escape is malformed or stands for NUL.
  [[nodiscard]] static std::optional<URL> fromString(std::string_view text);

  /// The location that `text` names, be it the text of a file URL or a plain path.
  [[nodiscard]] static URL fromStringOrPath(std::string_view text);

  /// Whether the scheme is "file".
  [[nodiscard]] bool isFileURL() const { return scheme_ == "file"; }
  /// The scheme, in lower case.
  [[nodiscard]] const std::string& scheme() const { return scheme_; }
  /// The whole URL, percent-encoded. `fromString` reads it back to an equal URL.
  [[nodiscard]] std::string absoluteString() const;
  /// The same text as `absoluteString`.
  [[nodiscard]] std::string description() const { return absoluteString(); }
  /// The decoded path, without a trailing "/" unless it is the root.
  [[nodiscard]] std::string path() const;
  /// Whether the path ends in "/".
  [[nodiscard]] bool hasDirectoryPath() const { return path_.ends_with('/'); }
  /// The name of the file or folder.
  [[nodiscard]] std::string lastPathComponent() const;
  /// What follows the last period of the name. Empty if there is none, or if the only period starts the name.
  [[nodiscard]] std::string pathExtension() const;

  /// This location with `component`, which may hold slashes, added below it.
  [[nodiscard]] URL appendingPathComponent(std::string_view component) const;
  /// This location with "." and `extension` added to its name.
  [[nodiscard]] URL appendingPathExtension(std::string_view extension) const;
  /// The folder that holds this location.
  [[nodiscard]] URL deletingLastPathComponent() const;
  /// This location without its `pathExtension`.
  [[nodiscard]] URL deletingPathExtension() const;
  /// This location with "." and ".." worked out by their text alone.
  [[nodiscard]] URL standardized() const;
  /// This location with every symbolic link resolved, as far as the path exists. Other schemes stay as they are.
  [[nodiscard]] URL resolvingSymlinksInPath() const;

  /// URLs compare by their parts, not by the files they lead to.
  friend auto operator<=>(const URL&, const URL&) = default;

 private:
  URL() = default;
  [[nodiscard]] URL withPath(std::string path) const;

  std::string scheme_;
  std::optional<std::string> authority_;
  std::string path_;    // decoded
  std::string suffix_;  // the query and the fragment, as they were given
};

/// Prints the URL's `absoluteString`.
std::ostream& operator<<(std::ostream& stream, const URL& url);

}  // namespace quenfold
