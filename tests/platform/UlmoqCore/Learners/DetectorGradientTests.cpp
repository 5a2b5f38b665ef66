/*
 * Checks the gradients of the detector's training pass against slopes measured by small steps, on
 * a small network and fixed noise instead of pictures. `run` fills the inputs, goes forward and
 * sums the loss, which also leaves the gradient at the outputs; `gradientsOf` then goes backward
 * from there. The same helpers compare the fastest precision with single precision and the
 * exported network with the trained one. Another test makes the pass in a child process with
 * little memory.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Learners/Detection/Backpropagation.hpp"
#include "Learners/Detection/Loss.hpp"
#include "Support/Child.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::ulmoq::detection {
namespace {

using inferra::DetectionMap;

constexpr inferra::Canvas canvas{64, 32};
constexpr std::size_t classes = 2;
constexpr std::size_t images = 2;
// The boxes are a large one, one that overlaps it and a tiny one. The second image has no objects,
// so the loss must also work for an empty list.
const std::vector<LabeledBox> objects[images] = {{{0, {3, 2, 37, 27}}, {1, {30.5, 9, 21, 14}}, {1, {58, 1, 3, 2}}}, {}};

void randomize(std::span<float> numbers, double low, double high, kembrik::Random& random) {
  std::ranges::generate(numbers, [&] { return random.uniform(low, high); });
}

double dot(std::span<const float> left, std::span<const float> right) {
  // Starting from 0.0 keeps the sum in double; an integer 0 would cut off the fraction at every
  // addition.
  return std::inner_product(left.begin(), left.end(), right.begin(), 0.0);
}

/// A network in which no scale, bias or statistic has a value that could hide a mistake.
DraftNetwork unevenNetwork() {
  kembrik::Random random(1);
  DraftNetwork network(canvas, classes, random);
  // The slices below write through these views into the network itself.
  const auto weights = network.weights();
  const auto statistics = network.statistics();
  for (const Layer& layer : network.layers()) {
    randomize(layer.scales.of(weights), 0.5, 1.5, random);
    randomize(layer.biases.of(weights), -0.3, 0.3, random);
    randomize(layer.means.of(statistics), -0.1, 0.1, random);
    // Variances stay well above 0, as normalizing divides by their root.
    randomize(layer.variances.of(statistics), 0.1, 0.3, random);
  }
  return network;
}

/// The loss on the same noise every time.
double run(Backpropagation& pass) {
  // Seeding anew on each call makes the loss depend on the weights alone, so two runs differ only
  // by what a test changed between them.
  kembrik::Random random(2);
  for (std::size_t image = 0; image < images; ++image) randomize(pass.input(image), -2, 2, random);
  // The inputs must be filled before this, and the outputs exist only after it.
  pass.forward();
  double loss = 0;
  for (std::size_t image = 0; image < images; ++image)
    loss += lossOf(DetectionMap::over(canvas, classes, pass.output(image)), objects[image], pass.outputGradient(image));
  return loss;
}

std::vector<float> gradientsOf(Backpropagation& pass) {
  // `backward` starts from the output gradients that `run` writes through `lossOf`, so the order
  // matters. The result is copied, so later runs of the pass leave it unchanged.
  run(pass);
  pass.backward();
  return {pass.weightGradients().begin(), pass.weightGradients().end()};
}

TEST(DetectorGradients, OfTheLossAreItsSlopes) {
  kembrik::Random random(3);
  // `gradient` and `unused` are copies for their size and start as zeros. `unused` takes the
  // gradients of the nudged losses, so that those at the original numbers stay in `gradient`.
  std::vector<float> numbers(8 * 4 * (DetectionMap::boxChannels + classes)), gradient(numbers), unused(numbers);
  randomize(numbers, -2, 1, random);
  const auto map = DetectionMap::over(canvas, classes, numbers);
  lossOf(map, objects[0], gradient);

  constexpr float nudge = 1e-3f;
  for (std::size_t index = 0; index < numbers.size(); ++index) {
    // The number goes up by one nudge, down by two and up by one, which returns it to its start
    // but for rounding. The slope is the difference of the two losses over the distance of two
    // nudges between them.
    numbers[index] += nudge;
    const double above = lossOf(map, objects[0], unused);
    numbers[index] -= 2 * nudge;
    const double below = lossOf(map, objects[0], unused);
    numbers[index] += nudge;
    EXPECT_NEAR(gradient[index], (above - below) / (2 * nudge), 2e-3) << "number " << index;
  }
}

TEST(DetectorGradients, OfEveryLayerAreTheSlopesOfTheLoss) {
  for (const Normalization normalization : {Normalization::measured, Normalization::fixed}) {
    DraftNetwork network = unevenNetwork();
    Backpropagation pass(network, images, Precision::single, normalization);
    const std::vector<float> gradients = gradientsOf(pass);
    const auto allWeights = network.weights();

    for (const Layer& layer : network.layers()) {
      for (const Slice slice : {layer.filters, layer.scales, layer.biases}) {
        // A layer may lack some kinds of weights; an empty slice would have a squared length of 0
        // and divide by it below.
        if (slice.count == 0) continue;
        // A step along the gradient should change the loss by the gradient's squared length.
        const auto weights = slice.of(allWeights);
        const auto gradient = slice.of(gradients);
        constexpr double change = 3e-4;
        // If the squared length is 4, the step is 3e-4 / 4 = 7.5e-5, and moving by step times
        // gradient changes the loss by about 7.5e-5 * 4 = 3e-4, whatever the slice's size.
        const auto step = static_cast<float>(change / dot(gradient, gradient));
        // Moves the weights from where they are now, not from their first values, so calls add up:
        // 1, then -2, ends one step below the start.
        const auto lossAfter = [&](float steps) {
          for (std::size_t index = 0; index < slice.count; ++index) weights[index] += steps * step * gradient[index];
          return run(pass);
        };
        const double above = lossAfter(1);
        const double below = lossAfter(-2);
        // Returns to the start, because the gradients of the slices still to come were taken
        // there.
        lossAfter(1);
        EXPECT_NEAR((above - below) / (2 * change), 1, 0.03) << "weights from " << slice.first;
      }
    }
  }
}

TEST(DetectorGradients, PointTheSameWayInTheFastestPrecision) {
  DraftNetwork network = unevenNetwork();
  Backpropagation exact(network, images, Precision::single, Normalization::fixed);
  Backpropagation fast(network, images, fastestPrecision(), Normalization::fixed);
  const std::vector<float> one = gradientsOf(exact);
  const std::vector<float> other = gradientsOf(fast);
  // This is the cosine of the angle between the two gradients; above 0.98 they are less than about
  // 12 degrees apart. Their lengths are not compared.
  EXPECT_GT(dot(one, other) / std::sqrt(dot(one, one) * dot(other, other)), 0.98);
}

TEST(DetectorGradients, SayThatMemoryRanOutWhereTheAddressSpaceLeavesNoRoomForThePass) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // With little room to spare the pass cannot be made; with more, it may be. Either way, nothing crashes for want of
  // room for the code that oneDNN writes for a step, nor fails in its words. The pass is for as many images as no
  // other test's, so that its steps are written anew rather than found in a cache.
  for (const std::size_t room :
       {std::size_t{3} << 20, std::size_t{8} << 20, std::size_t{16} << 20, std::size_t{24} << 20}) {
    // The child reports 0 for memory that ran out, 1 for any other exception and 2 for success.
    // The network is made before the limit falls, so only the pass has to fit into the room.
    const auto status = test::statusOfChild([&] {
      DraftNetwork network = unevenNetwork();
      const test::ShortOfMemory shortage(room);
      try {
        Backpropagation pass(network, 5, Precision::single, Normalization::measured);
        pass.forward();
      } catch (const std::bad_alloc&) {
        // `std::bad_alloc` is itself a `std::exception`, so it has to be caught first.
        return 0;
      } catch (const std::exception&) {
        return 1;
      }
      return 2;
    });
    if (room == std::size_t{3} << 20) {
      EXPECT_EQ(status, 0) << "with the least room";
    }
    // A child that ends without a status fails the check too, as `Optional` does not match an
    // empty one.
    EXPECT_THAT(status, testing::Optional(testing::AnyOf(0, 2))) << room << " bytes to spare";
  }
}

TEST(DraftNetwork, ExportsWhatItWasTrainedAs) {
  DraftNetwork network = unevenNetwork();
  Backpropagation pass(network, images, Precision::single, Normalization::fixed);
  // The inputs stay in the pass after the run, so the exported network can be given the very same
  // image.
  run(pass);
  const std::vector<float> trained(pass.output(1).begin(), pass.output(1).end());
  EXPECT_THAT(network.exported().run(pass.input(1)).front(), testing::Pointwise(testing::FloatNear(1e-4f), trained));
}

}  // namespace
}  // namespace quenfold::ulmoq::detection
