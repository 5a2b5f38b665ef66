/*
 * Learns from the training rows how each feature column is to be turned into numbers. The column's
 * type decides the kind of encoder, and the consumer decides the details: linear models get
 * centred and scaled numbers and large vocabularies, while trees get numbers at most shifted and
 * smaller vocabularies. Columns are handled in parallel, yet their encoders come out in the order
 * of the problem's features. Infinite numbers are refused on the way, and NaN and missing cells
 * have no part in the scaling.
 */
#include "Learners/Tabular/Encoding.hpp"

#include <algorithm>
#include <cmath>

#include <Inferra/TreeEnsemble.hpp>

#include "Learners/FeatureValues.hpp"
#include "Learners/Moments.hpp"
#include "Tables/Grouping.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::FeatureEncoder;
using inferra::Scaling;
using Kind = FeatureEncoder::Kind;

/// Among more different texts than this, one that comes only once is a name rather than a category: learning it would
/// be learning its row by heart.
constexpr std::size_t mostTextsKeptWhole = 32;
// Limits the texts or keys that trees get from one list or dictionary column.
constexpr std::size_t largestBagForTrees = 4096;
/// How many weights a linear model may spend on one column, over all its outputs.
constexpr std::size_t mostWeightsForColumn = 1 << 20;

// NaN passes, as it stands for a missing number.
void requireFinite(double number, std::size_t row) {
  if (std::isinf(number)) throw Error("Row {} holds an infinite number.", row);
}

/// The text under which an element of a list or a key of a dictionary is known.
std::string textOf(const Value& key) {
  // Whole-number keys become decimal digits, so that they share one vocabulary of texts.
  return key.type() == Type::integer ? std::to_string(key.integer()) : key.text();
}

/// At most `limit` of the texts, the commonest first.
std::vector<std::string> vocabularyOf(const Column& texts, std::size_t limit) {
  const Grouping grouping = groupingOf(texts);
  std::vector<std::size_t> counts(grouping.groupCount());
  // Missing cells add nothing, so a group made up of them keeps a count of 0 and falls below
  // either least count.
  for (std::size_t row = 0; row < texts.size(); ++row) counts[grouping.groupOfRow[row]] += !texts.isMissing(row);
  // With 32 groups a text that comes once is kept; with 33 it has to come twice.
  const std::size_t leastCount = counts.size() > mostTextsKeptWhole ? 2 : 1;
  Rows groups = rowsWhere(counts.size(), [&](std::size_t group) { return counts[group] >= leastCount; });
  // The sort is stable, so equally common texts keep the order of their groups and the vocabulary
  // is the same on every run. It must come before the cut to `limit`, which would otherwise drop
  // common texts.
  std::ranges::stable_sort(groups, std::greater(), [&](Row group) { return counts[group]; });
  groups.resize(std::min(groups.size(), limit));

  std::vector<std::string> vocabulary;
  for (const Row group : groups) vocabulary.push_back(textOf(texts[grouping.firstRows[group]]));
  return vocabulary;
}

// Chooses and fits the encoder of one column. It holds only settings and its methods are const, so
// one maker serves all threads.
class EncoderMaker {
 public:
  // A linear model has a weight for each text and output, so more outputs leave room for fewer
  // texts: 10 outputs allow 1048576 / 10 = 104857. `outputs` must not be zero.
  EncoderMaker(Consumer consumer, std::size_t outputs)
      : forTrees_(consumer == Consumer::trees),
        linearLimit_(std::max(mostWeightsForColumn / outputs, inferra::Tree::mostCategories)) {}

  [[nodiscard]] FeatureEncoder encoderOf(const std::string& name, const Column& column) const {
    switch (column.type()) {
      case Type::integer: return number({name, VxFeatureType::int_}, column);
      case Type::text: return text({name, VxFeatureType::string}, column);
      case Type::dictionary: return bag({name, VxFeatureType::dictionary}, column);
      case Type::array: return vector({name, VxFeatureType::multiArray}, column);
      case Type::list:
        // A list column without any elements shows no element type and is treated as lists of
        // texts.
        return column.elements().type() == Type::text || column.elements().size() == 0
                   ? bag({name, VxFeatureType::strings}, column)
                   : vector({name, VxFeatureType::doubles}, column);
      default: return number({name, VxFeatureType::double_}, column);
    }
  }

 private:
  /// Trees only need numbers far from zero, such as times, moved towards it, so that they stay apart when rounded.
  [[nodiscard]] Scaling scalingOf(std::span<const double> numbers) const {
    // The minimum and maximum below need at least one number.
    if (numbers.empty()) return {};
    if (forTrees_) {
      // The offset is the number in the range that is nearest to zero: 1000 to 1010 gives 1000,
      // -20 to -5 gives -5, and -3 to 8 gives 0. Large times need this, since a float cannot tell
      // 1700000000 from 1700000001.
      return {.offset = std::clamp(0.0, std::ranges::min(numbers), std::ranges::max(numbers))};
    }
    const Moments moments = momentsOf(numbers);
    return {moments.mean, factorFor(moments.spread)};
  }

  // A size of zero, as the spread of a constant column, would make the factor infinite. Zero,
  // subnormal, infinite and NaN sizes all give 1 instead.
  static double factorFor(double size) { return std::isnormal(size) ? 1 / size : 1; }

  // Collects a number for the scaling, unless it is NaN, which would spoil the mean and the
  // spread.
  static void observe(std::vector<double>& numbers, double number, std::size_t row) {
    requireFinite(number, row);
    if (!std::isnan(number)) numbers.push_back(number);
  }

  [[nodiscard]] FeatureEncoder number(VxFeatureDescription input, const Column& column) const {
    const auto isFinite = [](double number) { return std::isfinite(number); };
    // A real column with nothing missing and only finite numbers is measured in place, without a
    // copy. A NaN or an infinity leads to the loop below, which skips the one and refuses the
    // other with its row.
    if (column.type() == Type::real && column.validity().empty() && std::ranges::all_of(column.reals(), isFinite))
      return {std::move(input), Kind::number, {scalingOf(column.reals())}};
    std::vector<double> numbers;
    numbers.reserve(column.size());
    for (std::size_t row = 0; row < column.size(); ++row)
      if (!column.isMissing(row)) observe(numbers, column.number(row), row);
    return {std::move(input), Kind::number, {scalingOf(numbers)}};
  }

  [[nodiscard]] FeatureEncoder text(VxFeatureDescription input, const Column& column) const {
    // Trees take the text as one category, so their vocabulary must not exceed what a split can
    // hold; linear models take indicators and may have more.
    if (forTrees_) return {std::move(input), Kind::category, {}, vocabularyOf(column, inferra::Tree::mostCategories)};
    return {std::move(input), Kind::indicators, {}, vocabularyOf(column, linearLimit_)};
  }

  [[nodiscard]] FeatureEncoder vector(VxFeatureDescription input, const Column& column) const {
    // One list of numbers for each position in the vector, so that each position gets its own
    // scaling.
    std::vector<std::vector<double>> numbersByElement;
    for (std::size_t row = 0; row < column.size(); ++row) {
      if (column.isMissing(row)) continue;
      const Value cell = column[row];
      const std::vector<double> elements =
          cell.type() == Type::array ? cell.array().elements() : featureValueOf(cell, input.type).doublesValue();
      // The first row that has elements sets the length, and empty rows are let through. After []
      // and [1, 2], a row [3, 4, 5] is refused.
      if (numbersByElement.empty()) numbersByElement.resize(elements.size());
      if (!elements.empty() && elements.size() != numbersByElement.size())
        throw Error("Row {} has {} elements, but the rows before it have {}.", row, elements.size(),
                    numbersByElement.size());
      for (std::size_t index = 0; index < elements.size(); ++index)
        observe(numbersByElement[index], elements[index], row);
    }
    std::vector<Scaling> scalings;
    for (const auto& numbers : numbersByElement) scalings.push_back(scalingOf(numbers));
    // When no row had elements, the encoder still gets one default scaling.
    if (scalings.empty()) scalings.emplace_back();
    return {std::move(input), Kind::vector, std::move(scalings)};
  }

  [[nodiscard]] FeatureEncoder bag(VxFeatureDescription input, const Column& column) const {
    const bool hasAmounts = column.type() == Type::dictionary;
    const Column& texts = hasAmounts ? column.keys() : column.elements();
    std::vector<std::string> vocabulary = vocabularyOf(texts, forTrees_ ? largestBagForTrees : linearLimit_);
    // Serves as the result where no scaling is wanted, and below to find the positions of keys. It
    // gets copies, because the last return still needs `input` and `vocabulary`.
    FeatureEncoder unscaled(input, Kind::bag, std::vector<Scaling>(vocabulary.size()), vocabulary);
    if (!hasAmounts) return unscaled;

    // An absent key counts as zero, so amounts are scaled but not centred.
    std::vector<double> largest(vocabulary.size());
    for (std::size_t row = 0; row < column.size(); ++row) {
      if (column.isMissing(row)) continue;
      // This loop runs for trees too, although they do not use `largest`, because it is what
      // refuses infinite amounts, even under keys outside the vocabulary.
      const VxFeatureValue cell = featureValueOf(column[row], input.type);
      for (const auto& [key, amount] : cell.dictionaryValue()) {
        requireFinite(amount, row);
        if (const auto position = unscaled.positionOf(key))
          largest[*position] = std::fmax(largest[*position], std::abs(amount));
      }
    }
    if (forTrees_) return unscaled;
    std::vector<Scaling> scalings;
    for (const double size : largest) scalings.push_back({.factor = factorFor(size)});
    return {std::move(input), Kind::bag, std::move(scalings), std::move(vocabulary)};
  }

  bool forTrees_;
  std::size_t linearLimit_;
};

}  // namespace

inferra::FeatureEncoding encodingFor(const Problem& problem, Consumer consumer) {
  // A problem without labels counts as one output, which keeps the maker from dividing by zero.
  const EncoderMaker maker(consumer, std::max<std::size_t>(problem.labels.size(), 1));
  const Table features = problem.training.table.select(problem.features);
  // The slots start empty, and each task fills only its own, so the tasks need no lock and the
  // order of the columns is kept.
  std::vector<std::optional<FeatureEncoder>> encoders(features.columnCount());
  kembrik::parallelFor(encoders.size(), [&](std::size_t index) {
    const std::string& name = features.names()[index];
    // Most errors thrown while an encoder is fitted name only a row, so the column's name is
    // passed along here.
    encoders[index] = inColumn(name, [&] { return maker.encoderOf(name, features.columns()[index]); });
  });
  inferra::FeatureEncoding encoding;
  for (auto& encoder : encoders) encoding.push_back(std::move(*encoder));
  return encoding;
}

}  // namespace quenfold::ulmoq
