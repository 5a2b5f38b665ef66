#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenfold::inferra {

/// Cuts text into words, numbers, punctuation marks and emoji at Unicode's word boundaries, which for languages that
/// are written without spaces come from dictionaries. White space is dropped.
///
/// Training and every way of running a text model use this one tokenizer. It can be used from any thread, and accepts
/// ill-formed UTF-8.
class Tokenizer {
 public:
  /// Follows the rules of `language`, a BCP 47 tag such as "tr" or "zh-Hans". A language that has no rules of its own,
  /// an unknown one and the empty text all get the general rules.
  explicit Tokenizer(std::string language = {});

  /// The language as it was given.
  [[nodiscard]] const std::string& language() const { return language_; }

  /// The tokens of `text`, in order, as views into it.
  [[nodiscard]] std::vector<std::string_view> tokens(std::string_view text) const;

  /// `token` in lower case, as the language writes it, well-formed and canonically composed.
  [[nodiscard]] std::string folded(std::string_view token) const;

 private:
  std::string language_;
  std::string locale_;
};

/// Tokens that somebody else owns.
using Tokens = std::span<const std::string_view>;

}  // namespace quenfold::inferra
