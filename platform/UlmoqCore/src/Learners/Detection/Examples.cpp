/*
 * Chooses one canvas size for a set of images and supplies the images fitted to it, with their
 * boxes in the same coordinates. The constructor of `Examples` runs `load` on every image and
 * keeps the first ones, as the budget allows; `operator[]` loads the others anew. After
 * construction nothing changes, which lets threads share the examples.
 */
#include "Learners/Detection/Examples.hpp"

#include <algorithm>
#include <cmath>

#include <Kembrik/Parallel.hpp>
#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Learners/Detection/DraftNetwork.hpp"

namespace quenfold::ulmoq::detection {
namespace {

constexpr double canvasArea = 256 * 192;
/// Enlarging small images makes the grid finer, but beyond this it only costs time.
constexpr double mostEnlargement = 2;
constexpr double mostElongation = 4;
constexpr std::size_t leastCanvasSide = 64;

// Averages logarithms, so a few huge images pull the result up less: 100 and 400 give 200. The
// numbers must be positive and at least one.
double geometricMean(const std::vector<double>& numbers) {
  double sum = 0;
  for (const double number : numbers) sum += std::log(number);
  return std::exp(sum / static_cast<double>(numbers.size()));
}

// Rounds to a multiple of 32, but to no less than 64: 300 becomes 288, and 20 becomes 64.
std::size_t canvasSideNear(double length) {
  constexpr std::size_t unit = DraftNetwork::coarsestStride;
  return std::max(leastCanvasSide, static_cast<std::size_t>(std::lround(length / unit)) * unit);
}

}  // namespace

inferra::Canvas canvasFor(const AnnotatedImages& images) {
  std::vector<double> widths(images.locations.size());
  std::vector<double> heights(images.locations.size());
  kembrik::parallelFor(images.locations.size(), [&](std::size_t image) {
    const PXImageProperties size = PXImageSource(URL::fromStringOrPath(images.locations[image])).properties();
    widths[image] = static_cast<double>(size.pixelWidth);
    heights[image] = static_cast<double>(size.pixelHeight);
  });
  const double width = geometricMean(widths);
  const double height = geometricMean(heights);
  // Images of typically 100 by 50 allow an area of 200 * 100 = 20000, below the usual 49152. With
  // a shape of 2 the sides are 200 and 100, which round to 192 and 96.
  const double area = std::min(canvasArea, mostEnlargement * width * mostEnlargement * height);
  const double shape = std::clamp(width / height, 1 / mostElongation, mostElongation);
  return {canvasSideNear(std::sqrt(area * shape)), canvasSideNear(std::sqrt(area / shape))};
}

Examples::Examples(const AnnotatedImages& images, inferra::Canvas canvas, std::size_t budgetInBytes)
    : images_(images), canvas_(canvas), kept_(images.locations.size()) {
  // Counts one byte per channel and pixel of the full canvas.
  const std::size_t mostKept = budgetInBytes / (canvas.width * canvas.height * inferra::Raster::channels);
  kembrik::parallelFor(size(), [&](std::size_t index) {
    const auto example = load(index);
    if (index < mostKept) kept_[index] = example;
  });
}

std::shared_ptr<const Example> Examples::operator[](std::size_t index) const {
  return kept_[index] ? kept_[index] : load(index);
}

std::shared_ptr<const Example> Examples::load(std::size_t index) const {
  const optrel::Picture picture =
      optrel::loadPicture(URL::fromStringOrPath(images_.locations[index]), canvas_.leastSide());
  const auto width = static_cast<double>(picture.fullWidth);
  const auto height = static_cast<double>(picture.fullHeight);
  const auto example = std::make_shared<Example>(canvas_.fitted(picture.raster), images_.objects[index]);
  for (LabeledBox& object : example->objects) {
    // A box that is partly outside is cut to the picture, and only one with nothing left inside is
    // an error.
    const inferra::Region inside = inferra::clipped(object.box, width, height);
    if (inside.width == 0 || inside.height == 0)
      throw Error("The image '{}' has {} by {} pixels, and a box that lies outside them.",
                  quotation(images_.locations[index]), picture.fullWidth, picture.fullHeight);
    // Boxes are given in pixels of the full picture, not of the raster loaded: if 640 pixels are
    // fitted to 256, an x of 100 becomes 40.
    object.box = inferra::scaled(inside, example->picture.width / width, example->picture.height / height);
  }
  return example;
}

}  // namespace quenfold::ulmoq::detection
