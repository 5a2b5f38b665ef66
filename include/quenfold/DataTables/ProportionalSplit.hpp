#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <Kembrik/FunctionRef.hpp>

#include <quenfold/DataTables/VxSplitStrategy.hpp>
#include <quenfold/DataTables/_RandomUtilities.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

/// Shuffling lists and cutting them into parts.
///
/// Proportions are weights, one for each part, and need not add up to one. They must be finite and not negative, and
/// one must be above zero; otherwise `QuenfoldError::generic` is thrown before anything is drawn. Each cut is rounded
/// down, and the last part takes the rest. The parts depend on nothing but the arguments and the generator's numbers.
namespace quenfold {

/// A borrowed `RandomNumberGenerator` of any type.
using _RandomDraws = kembrik::FunctionRef<std::uint64_t()>;

/// @name The compiled forms of the templates below
/// @{

/// The compiled forms of the templates below: the positions of `indices` or the files of each part.
[[nodiscard]] std::vector<std::vector<std::int64_t>> _randomSplit(const std::vector<std::int64_t>& indices,
                                                                  const std::vector<double>& proportions,
                                                                  _RandomDraws draw);
[[nodiscard]] std::vector<LabeledFiles> _stratifiedSplit(const LabeledFiles& files,
                                                         const std::vector<double>& proportions, _RandomDraws draw);
/// @}

/// What a `VxSplitStrategy` draws the rows of a table with.
struct _SplitDraw {
  double ratio;       ///< The share of the rows that is held out.
  std::int64_t seed;  ///< The seed that they are drawn with.
};

/// The draw by which `strategy` splits a table of `rows` rows, as `VxDataTable::randomSplit` makes it, or none if it
/// holds nothing out. Logs nothing.
[[nodiscard]] std::optional<_SplitDraw> _splitDraw(const VxSplitStrategy& strategy, std::int64_t rows);

/// `indices` in an order drawn from `draw`, every order equally likely: the shuffle that the splits below cut.
[[nodiscard]] std::vector<std::int64_t> _randomShuffle(std::vector<std::int64_t> indices, _RandomDraws draw);

/// `indices`, shuffled and cut into one list for each proportion.
[[nodiscard]] std::vector<std::vector<std::int64_t>> randomSplit(const std::vector<std::int64_t>& indices,
                                                                 const std::vector<double>& proportions,
                                                                 RandomNumberGenerator auto& generator) {
  return _randomSplit(indices, proportions, [&] { return generator.next(); });
}

/// Splits the files of each label, in the order of the labels. Every part has every label, if need be without files.
/// Without labels there are no parts, and the proportions are not looked at.
[[nodiscard]] std::vector<LabeledFiles> stratifiedSplitGenerator(const std::vector<double>& proportions,
                                                                 RandomNumberGenerator auto& generator,
                                                                 const LabeledFiles& fileURLAndLabel) {
  return _stratifiedSplit(fileURLAndLabel, proportions, [&] { return generator.next(); });
}

}  // namespace quenfold
