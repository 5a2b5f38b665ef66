#pragma once

#include <string>
#include <utility>

namespace quenfold {

/// A language, by its BCP 47 tag: "en", "tr", "zh-Hans". The tag is not checked; one that is unknown gets the rules
/// that hold for text in general.
class LXLanguage {
 public:
  /// @name A tag converts to a language
  /// @{

  /// The language of `tag`.
  LXLanguage(std::string tag) : tag_(std::move(tag)) {}
  LXLanguage(const char* tag) : tag_(tag) {}
  /// @}

  /// The tag.
  [[nodiscard]] const std::string& rawValue() const { return tag_; }
  /// The tag.
  [[nodiscard]] std::string description() const { return tag_; }

  /// Compares the tags.
  friend bool operator==(const LXLanguage&, const LXLanguage&) = default;

 private:
  std::string tag_;
};

/// The tag that stands in where a language is needed and none is known.
inline constexpr const char* LXLanguageUndetermined = "und";

}  // namespace quenfold
