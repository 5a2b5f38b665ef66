/*
 * Turns a picture into a list of numbers: edge features, colour features, then what banks of
 * learned filters find at several scales. Each bank belongs to the scale at the same index, and
 * construction makes it into a convolution network kept at that index too. Extraction runs these
 * networks, evens out the contrast patch by patch and pools the answers over a 3 by 3 grid. Only
 * the banks are archived, and reading them rebuilds the networks.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include <Inferra/ImageInput.hpp>
#include <Inferra/Nimbrel.hpp>
#include <Kembrik/Error.hpp>

#include "Images/Histograms.hpp"

namespace quenfold::inferra {
namespace {

using Scale = Nimbrel::Scale;

constexpr std::size_t filterCount = Nimbrel::filterCount;
constexpr std::size_t gridSide = 3;
constexpr std::size_t featuresInCell = 2 * filterCount;  // the answers above and below zero
constexpr std::size_t featuresInBank = gridSide * gridSide * featuresInCell;
constexpr float answerThreshold = 0.5F;
constexpr float greatestWeight = 1e6F;  // far beyond any that is learned, and too small to overflow a sum

// Needs one bank for each scale, in the same order, as equal also compares the lengths. A weight
// that is not a number fails too, since its comparison gives false.
bool areBanks(const std::vector<std::vector<float>>& banks) {
  return std::ranges::equal(banks, Nimbrel::scales, [](const std::vector<float>& bank, const Scale& scale) {
    return bank.size() == filterCount * scale.patchSize() &&
           std::ranges::all_of(bank, [](float weight) { return std::abs(weight) <= greatestWeight; });
  });
}

/// The convolution with the filters of a bank, and then with their mirror images.
Network convolutionWith(const std::vector<float>& bank, const Scale& scale) {
  std::vector<float> filters = bank;
  // Reversing each run of patchSide weights flips a filter from left to right. The copies follow
  // the whole bank, so answer filterCount + i belongs to the mirror image of filter i.
  for (auto row = bank.begin(); row != bank.end(); row += scale.patchSide) {
    std::reverse_copy(row, row + scale.patchSide, std::back_inserter(filters));
  }
  const WindowAxis axis{static_cast<std::uint32_t>(scale.patchSide), static_cast<std::uint32_t>(scale.stride)};
  NetworkGraph graph({Raster::channels, scale.side, scale.side});
  const TensorId answers = graph.add(
      operations::Convolution{{axis, axis}, std::move(filters), std::vector<float>(2 * filterCount)}, {graph.input});
  return {graph, {answers}};
}

/// What the intensities of the patch whose top left pixel is (x, y) are multiplied by, to even out the contrast.
float gainOf(const Raster& picture, std::size_t x, std::size_t y, const Scale& scale) {
  // Both sums have 32 bits, so a patch may hold at most 66051 values: 255 * 255 * 66051 just fits.
  std::uint32_t sum = 0;
  std::uint32_t squares = 0;
  for (std::size_t row = y; row < y + scale.patchSide; ++row) {
    for (const std::uint8_t byte : std::span(picture.at(x, row), scale.patchSide * Raster::channels)) {
      sum += byte;
      squares += byte * byte;
    }
  }
  const auto count = static_cast<double>(scale.patchSize());
  // The mean square less the square of the mean, for intensities from 0 to 1. A patch half of 0
  // and half of 255 gives 0.25; a flat one gives 0, and the floor alone sets its gain.
  const double variance = (squares - static_cast<double>(sum) * sum / count) / count / (255 * 255);
  return static_cast<float>(1 / std::sqrt(variance + Nimbrel::varianceFloor));
}

/// The sums of one cell's answers, as far as they exceed the threshold.
struct Cell {
  std::array<float, filterCount> above{};
  std::array<float, filterCount> below{};
  float patchCount = 0;

  void add(const float* answers, float gain) {
    for (std::size_t filter = 0; filter < filterCount; ++filter) {
      const float answer = answers[filter] * gain;
      // After the gain, an answer of 0.8 adds 0.3 to `above`, -0.8 adds 0.3 to `below`, and 0.4
      // adds to neither.
      above[filter] += std::max(answer - answerThreshold, 0.0F);
      below[filter] += std::max(-answer - answerThreshold, 0.0F);
    }
    ++patchCount;
  }
};

void appendBankFeatures(const Raster& picture, const Network& convolution, const Scale& scale,
                        std::vector<float>& features) {
  const std::vector<float> answers = std::move(convolution.run(intensitiesOf(picture))[0]);
  const std::size_t steps = (scale.side - scale.patchSide) / scale.stride + 1;
  // Places the middle of a step in thirds of the axis: 7 steps go to cells 0, 0, 1, 1, 1, 2, 2. It
  // takes at least 3 steps to reach every cell, which the division by patchCount relies on.
  const auto cellOf = [&](std::size_t step) { return (2 * step + 1) * gridSide / (2 * steps); };
  std::vector<Cell> cells(gridSide * gridSide);
  for (std::size_t y = 0; y < steps; ++y) {
    for (std::size_t x = 0; x < steps; ++x) {
      const float gain = gainOf(picture, x * scale.stride, y * scale.stride, scale);
      const float* here = &answers[(y * steps + x) * 2 * filterCount];
      cells[cellOf(y) * gridSide + cellOf(x)].add(here, gain);
      // A mirrored filter's answer counts in the cell on the opposite side, where the mirrored
      // picture would have it.
      cells[cellOf(y) * gridSide + cellOf(steps - 1 - x)].add(here + filterCount, gain);
    }
  }
  for (const Cell& cell : cells) {
    for (const float sum : cell.above) features.push_back(std::sqrt(sum / cell.patchCount));
    for (const float sum : cell.below) features.push_back(std::sqrt(sum / cell.patchCount));
  }
}

}  // namespace

Nimbrel::Nimbrel(std::vector<std::vector<float>> banks) : banks_(std::move(banks)) {
  if (!areBanks(banks_)) throw KBError("The filters do not suit the built-in feature extractor.");
  for (std::size_t bank = 0; bank < banks_.size(); ++bank) {
    convolutions_.push_back(convolutionWith(banks_[bank], scales[bank]));
  }
}

Nimbrel Nimbrel::readBody(kembrik::ArchiveReader& archive) {
  std::vector<std::vector<float>> banks(std::size(scales));
  for (std::vector<float>& bank : banks) bank = archive.readArray<float>();
  // Checked here as well as in the constructor, so that bad filters in a file are reported as the
  // archive's error.
  archive.require(areBanks(banks), "its filters do not suit the built-in feature extractor");
  return Nimbrel(std::move(banks));
}

void Nimbrel::write(kembrik::ArchiveWriter& archive) const {
  archive.writeCase(Kind::nimbrel);
  for (const std::vector<float>& bank : banks_) archive.writeArray(bank);
}

std::size_t Nimbrel::count() const { return edgeFeatureCount + colourFeatureCount + banks_.size() * featuresInBank; }

std::vector<float> Nimbrel::extract(const Raster& picture) const {
  const Raster square = resized(picture, side(), side());
  std::vector<float> features;
  features.reserve(count());
  appendEdgeFeatures(square, features);
  appendColourFeatures(square, features);
  for (std::size_t bank = 0; bank < banks_.size(); ++bank) {
    const Scale& scale = scales[bank];
    // Each scale is resized from the picture itself, not from `square`, so that no detail is lost
    // twice.
    appendBankFeatures(resized(picture, scale.side, scale.side), convolutions_[bank], scale, features);
  }
  return features;
}

}  // namespace quenfold::inferra
