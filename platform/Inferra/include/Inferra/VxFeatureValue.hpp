#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <Inferra/VxMultiArray.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold {

/// The kinds of value that go into and come out of a model. Model files store these numbers.
enum class VxFeatureType : std::uint8_t {
  missing,     ///< No value.
  int_,        ///< A whole number.
  double_,     ///< A number.
  string,      ///< A text.
  ints,        ///< A list of whole numbers.
  doubles,     ///< A list of numbers.
  strings,     ///< A list of texts.
  dictionary,  ///< Numbers by text.
  multiArray   ///< An n-dimensional array.
};

/// What messages call a type, such as "a list of texts".
[[nodiscard]] std::string_view nounOf(VxFeatureType type);

/// One input or output of a model. Literals and standard containers convert to it.
class VxFeatureValue {
 public:
  /// Numbers by text.
  using Dictionary = std::map<std::string, double>;

  /// @name One constructor for each type
  /// @{

  /// A value of each type; the default one is the missing value.
  VxFeatureValue() = default;
  template <std::integral Integer>
  VxFeatureValue(Integer integer) : contents_(static_cast<std::int64_t>(integer)) {}
  VxFeatureValue(double number) : contents_(number) {}
  VxFeatureValue(std::string text) : contents_(std::move(text)) {}
  VxFeatureValue(const char* text) : contents_(std::string(text)) {}
  VxFeatureValue(std::vector<std::int64_t> integers) : contents_(std::move(integers)) {}
  VxFeatureValue(std::vector<double> numbers) : contents_(std::move(numbers)) {}
  VxFeatureValue(std::vector<std::string> texts) : contents_(std::move(texts)) {}
  VxFeatureValue(Dictionary dictionary) : contents_(std::move(dictionary)) {}
  VxFeatureValue(VxMultiArray multiArray) : contents_(std::move(multiArray)) {}
  /// @}

  /// Which kind of value this is.
  [[nodiscard]] VxFeatureType type() const { return static_cast<VxFeatureType>(contents_.index()); }
  /// Whether there is no value.
  [[nodiscard]] bool isMissing() const { return type() == VxFeatureType::missing; }

  /// @name Reading
  /// @{

  /// Each throws `KBError` for a value of another type, except that whole numbers can be read as doubles.
  [[nodiscard]] std::int64_t intValue() const;
  [[nodiscard]] double doubleValue() const;
  [[nodiscard]] const std::string& stringValue() const;
  [[nodiscard]] const std::vector<std::int64_t>& intsValue() const;
  [[nodiscard]] std::vector<double> doublesValue() const;
  [[nodiscard]] const std::vector<std::string>& stringsValue() const;
  [[nodiscard]] const Dictionary& dictionaryValue() const;
  [[nodiscard]] const VxMultiArray& multiArrayValue() const;
  /// @}

  /// The value as text; numbers with as many digits as tell them apart.
  [[nodiscard]] std::string description() const;

  /// Values are equal when their types and contents are.
  friend bool operator==(const VxFeatureValue&, const VxFeatureValue&) = default;

 private:
  template <VxFeatureType wanted>
  [[nodiscard]] const auto& as() const;

  std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::int64_t>, std::vector<double>,
               std::vector<std::string>, Dictionary, VxMultiArray>
      contents_;
};

/// Prints the value's `description`.
std::ostream& operator<<(std::ostream& stream, const VxFeatureValue& value);

/// The inputs of one prediction, by name. Canonically equivalent names are the same name.
using VxFeatures = std::map<std::string, VxFeatureValue, kembrik::CanonicalLess>;

/// The name and type of one of a model's inputs or outputs.
struct VxFeatureDescription {
  std::string name;    ///< For a tabular model, the name of the column.
  VxFeatureType type;  ///< What it was trained on.

  /// Compares both fields.
  friend bool operator==(const VxFeatureDescription&, const VxFeatureDescription&) = default;
};

/// A label, or an item, with the weight that a model gives it.
struct VxScoredLabel {
  VxFeatureValue label;  ///< A whole number or a text, as it was in training.
  double score;          ///< A classifier's probability, a detector's confidence or a recommender's score.

  /// Compares both fields.
  friend bool operator==(const VxScoredLabel&, const VxScoredLabel&) = default;
};

/// A model's answer.
struct VxPrediction {
  VxFeatureValue value;               ///< The label, the number, or whatever else the model's first output is.
  std::vector<VxScoredLabel> scores;  ///< For a classifier, the probability of each class. Empty for a regressor.

  /// Compares both fields.
  friend bool operator==(const VxPrediction&, const VxPrediction&) = default;
};

}  // namespace quenfold
