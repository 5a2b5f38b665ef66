/*
 * Turns an image column and the augmentation options into one flat block of features. The files
 * and the variations are listed first, and `featuresOf` then writes a group of rows for each file:
 * the original's, followed by one for each variation in list order. Random numbers are seeded from
 * the options and the file's index, so they do not depend on which thread takes which file.
 */
#include "Learners/Image/Examples.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Kembrik/Parallel.hpp>
#include <Optrel/Pictures.hpp>

#include "Learners/Options.hpp"
#include "Learners/Progress.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::Raster;

constexpr std::int64_t mostVariationsOfAKind = 100;
/// Leaves a crop enough pixels, and keeps blur and noise coarse enough for the extractor to see.
constexpr double headroomForVarying = 1.5;

Raster shrunkForVarying(const Raster& picture, std::size_t side) {
  // Never enlarges. With a side of 200, a picture of 900 by 600 gets the scale 300 / 600 and
  // becomes 450 by 300, while one of 250 by 400 keeps its size.
  const double scale = std::min(1.0, headroomForVarying * side / std::min(picture.width, picture.height));
  const auto scaled = [&](std::size_t length) { return static_cast<std::size_t>(std::lround(scale * length)); };
  return resized(picture, scaled(picture.width), scaled(picture.height));
}

}  // namespace

std::vector<URL> imageFilesOf(const Table& table, std::string_view column) {
  const Column& cells = table.column(column);
  std::vector<URL> files;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    // The type is tested for each row, so a column without rows passes whatever its type.
    if (cells.type() != Type::text || cells.isMissing(row)) {
      throw Error("Row {} of the column '{}' does not hold the location of an image.", row, quotation(column));
    }
    files.push_back(URL::fromStringOrPath(cells.text(row)));
  }
  return files;
}

std::vector<Variation> variationsOf(const Parameters& augmentationOptions) {
  using Limits = std::numeric_limits<std::int64_t>;
  std::vector<Variation> variations;
  std::vector<std::string_view> names;
  for (const optrel::Augmentation& augmentation : optrel::augmentations()) {
    names.push_back(augmentation.name);
    Options options(augmentationOptions, augmentation.name);
    const auto count = options.integer("OTImageBufferAugmentationOptionNumberOfBuffers", 0, 0, mostVariationsOfAKind);
    const auto seed = options.integer("OTImageBufferAugmentationOptionRandomSeed", 0, Limits::min(), Limits::max());
    options.finish();
    // The augmentation's position, counted from 1, goes in beside the seed, so kinds that share a
    // seed, such as the default 0, still start their generators differently.
    kembrik::Random seeds(static_cast<std::uint64_t>(seed), names.size());
    for (std::size_t number = 0; std::cmp_less(number, count); ++number) {
      // Seeds are drawn in order, so a higher count keeps those of the earlier variations.
      variations.push_back({&augmentation, number, seeds.next()});
    }
  }
  // Has to follow the loop, which collects the names that are allowed as keys.
  augmentationOptions.allowOnly(names);
  return variations;
}

RawVector<float> featuresOf(std::span<const URL> files, const inferra::ImageFeatures& extractor,
                            std::span<const Variation> variations) {
  // With 3 variations and 100 features a file takes 400 values, and the file at index 2 starts at
  // 800. Threads therefore write to separate ranges.
  const std::size_t valuesOfFile = (1 + variations.size()) * extractor.count();
  RawVector<float> features(files.size() * valuesOfFile);
  Progress progress("Extracting image features", files.size());
  kembrik::parallelFor(files.size(), [&](std::size_t index) {
    Raster picture = optrel::loadPicture(files[index], extractor.side()).raster;
    float* next = std::ranges::copy(extractor.extract(picture), &features[index * valuesOfFile]).out;
    // Comes after the original's features were extracted, so those are taken from the picture as
    // loaded.
    if (!variations.empty()) picture = shrunkForVarying(picture, extractor.side());
    for (const auto& [augmentation, number, seed] : variations) {
      kembrik::Random random(seed, index);
      next = std::ranges::copy(extractor.extract(augmentation->vary(picture, number, random)), next).out;
    }
    progress.advance();
  });
  return features;
}

}  // namespace quenfold::ulmoq
