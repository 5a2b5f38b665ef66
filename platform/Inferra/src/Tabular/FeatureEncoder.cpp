/*
 * Turns one named input into entries of a sparse row, and moves the rules for doing so to and from
 * an archive. The kind decides which value types are accepted, how many scalings and texts belong
 * together and how many columns the input takes. Reading checks that agreement, so encoding has
 * just the value left to check. The caller passes the first column of the input and then moves on
 * by its width, even if a missing value wrote no entry.
 */
#include <cmath>
#include <map>
#include <utility>

#include <fmt/core.h>

#include <Inferra/FeatureEncoder.hpp>
#include <Inferra/Predictor.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

using Kind = FeatureEncoder::Kind;

bool accepts(Kind kind, VxFeatureType type) {
  using enum VxFeatureType;
  if (kind == Kind::number) return type == int_ || type == double_;
  if (kind == Kind::vector) return type == ints || type == doubles || type == multiArray;
  if (kind == Kind::bag) return type == strings || type == dictionary;
  return type == string;
}

// A vector has one scaling per element and a bag one per text of its vocabulary. Categories and
// indicators have none, whatever the size of their vocabulary.
bool fitTogether(Kind kind, std::size_t scalings, std::size_t texts) {
  if (kind == Kind::number) return scalings == 1 && texts == 0;
  if (kind == Kind::vector) return scalings >= 1 && texts == 0;
  return scalings == (kind == Kind::bag ? texts : 0);
}

std::vector<double> elementsOf(const VxFeatureValue& value) {
  // Integers come through doublesValue too; a multi-array is read by flat position, so its shape
  // plays no part.
  if (value.type() != VxFeatureType::multiArray) return value.doublesValue();
  const VxMultiArray& array = value.multiArrayValue();
  std::vector<double> elements;
  for (std::int64_t position = 0; position < array.count(); ++position) elements.push_back(array[position]);
  return elements;
}

}  // namespace

FeatureEncoder::FeatureEncoder(VxFeatureDescription input, Kind kind, std::vector<Scaling> scalings,
                               std::vector<std::string> vocabulary)
    : input_(std::move(input)), kind_(kind), scalings_(std::move(scalings)), vocabulary_(std::move(vocabulary)) {
  // The position advances for every text, even a repeated one, so it stays equal to the index in
  // vocabulary_ and, for a bag, to the index of the text's scaling.
  for (std::uint32_t position = 0; const std::string& text : vocabulary_) positions_.emplace(text, position++);
}

FeatureEncoder FeatureEncoder::read(kembrik::ArchiveReader& reader) {
  // Braces evaluate their parts from left to right, so the name is read before the type, as write
  // stores them. Parentheses would leave that order open. The offset and factor below rely on the
  // same rule.
  VxFeatureDescription input{reader.readText(), reader.readCase(VxFeatureType::multiArray)};
  const Kind kind = reader.readCase(Kind::bag);
  std::vector<Scaling> scalings(reader.readCount(sizeof(Scaling)));
  for (Scaling& scaling : scalings) {
    scaling = {reader.read<double>(), reader.read<double>()};
    reader.require(std::isfinite(scaling.offset) && std::isfinite(scaling.factor) && scaling.factor > 0,
                   "the scaling of a feature is impossible");
  }
  std::vector<std::string> vocabulary = reader.readTexts();
  // encode, encodeVector and encodeBag rely on this agreement and do not test it again.
  reader.require(accepts(kind, input.type) && fitTogether(kind, scalings.size(), vocabulary.size()),
                 "the encoding of an input does not fit it");
  return {std::move(input), kind, std::move(scalings), std::move(vocabulary)};
}

void FeatureEncoder::write(kembrik::ArchiveWriter& writer) const {
  writer.writeText(input_.name);
  writer.writeCase(input_.type);
  writer.writeCase(kind_);
  writer.writeCount(scalings_.size());
  for (const Scaling& scaling : scalings_) {
    writer.write<double>(scaling.offset);
    writer.write<double>(scaling.factor);
  }
  writer.writeTexts(vocabulary_);
}

std::size_t FeatureEncoder::width() const {
  // Categories have no scalings, so the lower limit gives them their single column: 40 texts take
  // 1 column as a category but 40 as indicators. It also keeps one column for an empty vocabulary.
  return std::max<std::size_t>(kind_ == Kind::indicators ? vocabulary_.size() : scalings_.size(), 1);
}

std::optional<std::uint32_t> FeatureEncoder::positionOf(std::string_view text) const {
  const auto found = positions_.find(text);
  return found == positions_.end() ? std::nullopt : std::optional(found->second);
}

void FeatureEncoder::encode(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const {
  if (value.isMissing()) return;
  // The value is tested against the kind, not the declared type, so an integer passes for an input
  // declared as a double. This must come before the switch, whose cases read the value by the type
  // its kind allows.
  if (!accepts(kind_, value.type()))
    throw KBError(fmt::format("The input '{}' must be {}, but it is {}.", input_.name,
                              nounOf(kind_ == Kind::number ? VxFeatureType::double_ : input_.type),
                              nounOf(value.type())));
  switch (kind_) {
    case Kind::number: {
      // NaN stands for a missing value; an infinity would be held at the scaling's limit and answered for.
      const double number = value.doubleValue();
      requireNoInfinity({&number, 1}, input_.name, false);
      return encodeNumber(number, first, rows);
    }
    case Kind::vector: return encodeVector(value, first, rows);
    case Kind::category:
    case Kind::indicators: return encodeText(positionOf(value.stringValue()), first, rows);
    case Kind::bag: return encodeBag(value, first, rows);
  }
}

void FeatureEncoder::encodeVector(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const {
  const std::vector<double> elements = elementsOf(value);
  // An empty vector passes and leaves no entries, just like a missing value. Any other length must
  // match, since each element has its own scaling and column.
  if (!elements.empty() && elements.size() != width())
    throw KBError(
        fmt::format("The input '{}' must have {} elements, but it has {}.", input_.name, width(), elements.size()));
  requireNoInfinity(elements, input_.name);
  for (std::size_t element = 0; element < elements.size(); ++element)
    encodeNumber(elements[element], first, rows, element);
}

void FeatureEncoder::encodeBag(const VxFeatureValue& value, std::size_t first, SparseRows& rows) const {
  // Adding up by position first gives a repeated text a single entry and keeps the columns
  // ascending. With the vocabulary a, b, the strings b, a, b become 1 at position 0 and 2 at
  // position 1. Texts outside the vocabulary are dropped, and a sum of zero leaves no entry.
  std::map<std::uint32_t, double> amounts;
  const auto add = [&](std::string_view text, double amount) {
    if (const auto position = positionOf(text)) amounts[*position] += amount;
  };
  if (value.type() == VxFeatureType::strings)
    for (const std::string& text : value.stringsValue()) add(text, 1);
  else
    for (const auto& [text, amount] : value.dictionaryValue()) {
      // This comes before the lookup, so an infinite amount is refused even for a text the
      // vocabulary lacks.
      if (std::isinf(amount))
        throw KBError(fmt::format("The number of '{}' in the input '{}', {}, is not a finite number.", text,
                                  input_.name, amount));
      add(text, amount);
    }
  for (const auto& [position, amount] : amounts)
    if (amount != 0) encodeNumber(amount, first, rows, position);
}

std::size_t widthOf(const FeatureEncoding& encoding) {
  // Has to equal the row width that predict reaches by adding the same widths one at a time,
  // because the scorer's feature count is checked against it.
  std::size_t width = 0;
  for (const FeatureEncoder& encoder : encoding) width += encoder.width();
  return width;
}

}  // namespace quenfold::inferra
