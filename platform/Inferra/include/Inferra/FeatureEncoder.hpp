#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <Inferra/SparseRows.hpp>
#include <Inferra/VxFeatureValue.hpp>
#include <Kembrik/Archive.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {

/// Brings a number to where single precision serves it well.
struct Scaling {
  /// No feature is larger, so that neither trees nor weighted sums meet an infinity.
  static constexpr double largest = 1e30;

  double offset = 0;  ///< What is subtracted first.
  double factor = 1;  ///< What the difference is multiplied by. Positive.

  /// The feature for a number other than NaN.
  [[nodiscard]] float operator()(double number) const {
    return static_cast<float>(std::clamp((number - offset) * factor, -largest, largest));
  }
};

/// Turns one input of a tabular model into features. Whatever is missing, NaN or unknown gives no entry, which trees
/// take for missing and linear models for zero.
class FeatureEncoder {
 public:
  /// What an input becomes. Model files store these numbers.
  enum class Kind : std::uint8_t {
    number,      ///< A number: one feature.
    vector,      ///< A list of numbers or an array, of fixed length: one feature for each element.
    category,    ///< A text: one feature, its position in the vocabulary.
    indicators,  ///< A text: one feature for each text of the vocabulary, of which its own is 1.
    bag          ///< A list of texts or a dictionary: for each text of the vocabulary, its count or its number.
  };

  /// Takes one scaling for a number, for each element of a vector (at least one) and for each text of a bag, and
  /// otherwise none. The texts of the vocabulary are distinct.
  FeatureEncoder(VxFeatureDescription input, Kind kind, std::vector<Scaling> scalings,
                 std::vector<std::string> vocabulary = {});

  /// Reads what `write` wrote. Throws the reader's error unless the parts fit together.
  [[nodiscard]] static FeatureEncoder read(kembrik::ArchiveReader& reader);
  /// Appends the encoder to a payload.
  void write(kembrik::ArchiveWriter& writer) const;

  /// @name What the encoder is made of
  /// @{

  /// The parts that `read` restored or the encoder was made with.
  [[nodiscard]] const VxFeatureDescription& input() const { return input_; }
  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] const std::vector<Scaling>& scalings() const { return scalings_; }
  [[nodiscard]] const std::vector<std::string>& vocabulary() const { return vocabulary_; }
  /// @}

  /// The number of features, at least one.
  [[nodiscard]] std::size_t width() const;
  /// The position of `text`, or of a canonically equivalent one, in the vocabulary.
  [[nodiscard]] std::optional<std::uint32_t> positionOf(std::string_view text) const;

  /// Adds the entries of `value`, in rising order from the index `first`, to the row that is being built. Throws a
  /// `KBError` that names the input if the value has the wrong type or length.
  void encode(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const;

  /// The step of `encode` for a number, or for one element of a vector.
  void encodeNumber(double number, std::size_t first, SparseRows& rows, std::size_t element = 0) const {
    if (!std::isnan(number)) rows.add(first + element, scalings_[element](number));
  }
  /// The step of `encode` for a text whose position is known.
  void encodeText(std::optional<std::uint32_t> position, std::size_t first, SparseRows& rows) const {
    if (position && kind_ == Kind::category) rows.add(first, static_cast<float>(*position));
    if (position && kind_ == Kind::indicators) rows.add(first + *position, 1);
  }

 private:
  void encodeVector(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const;
  void encodeBag(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const;

  VxFeatureDescription input_;
  Kind kind_;
  std::vector<Scaling> scalings_;
  std::vector<std::string> vocabulary_;
  std::unordered_map<std::string, std::uint32_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> positions_;
};

/// The encoders of all inputs, whose features follow each other.
using FeatureEncoding = std::vector<FeatureEncoder>;

/// The number of features of all inputs.
[[nodiscard]] std::size_t widthOf(const FeatureEncoding& encoding);

}  // namespace quenfold::inferra
