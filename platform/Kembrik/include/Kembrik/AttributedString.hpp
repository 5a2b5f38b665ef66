#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenfold {

/// A text whose stretches can carry named attributes, for displays richer than a terminal.
class KBAttributedString {
 public:
  /// An attribute of the bytes from `location` on.
  struct Attribute {
    std::string name;      ///< What is set.
    std::string value;     ///< What it is set to.
    std::size_t location;  ///< The first byte.
    std::size_t length;    ///< The number of bytes.

    /// Compares every field.
    friend bool operator==(const Attribute&, const Attribute&) = default;
  };

  /// A text with the given attributes, by default none.
  explicit KBAttributedString(std::string string = {}, std::vector<Attribute> attributes = {})
      : string_(std::move(string)), attributes_(std::move(attributes)) {}

  /// The plain text.
  [[nodiscard]] const std::string& string() const { return string_; }
  /// The attributes, in the order in which they were given.
  [[nodiscard]] const std::vector<Attribute>& attributes() const { return attributes_; }

  /// Compares the texts and the attributes.
  friend bool operator==(const KBAttributedString&, const KBAttributedString&) = default;
  /// Prints the plain text.
  friend std::ostream& operator<<(std::ostream& stream, const KBAttributedString& text) {
    return stream << text.string_;
  }

 private:
  friend class KBMutableAttributedString;
  std::string string_;
  std::vector<Attribute> attributes_;
};

/// An attributed text that can grow.
class KBMutableAttributedString : public KBAttributedString {
 public:
  using KBAttributedString::KBAttributedString;

  /// Adds `text`, with its attributes, at the end.
  void append(KBAttributedString text) {
    for (Attribute& attribute : text.attributes_) {
      attribute.location += string_.size();
      attributes_.push_back(std::move(attribute));
    }
    string_ += text.string_;
  }
};

}  // namespace quenfold
