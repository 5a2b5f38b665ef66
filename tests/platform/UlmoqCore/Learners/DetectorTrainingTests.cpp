/*
 * Tests the detector's training from the choice of a canvas to the finished network, on images
 * drawn into a temporary folder. Each image has one red box at a known place, which `redPartOf`
 * finds again by colour after the image was scaled, shifted or mirrored. The later tests check
 * which examples stay in memory and that training gives the same bytes with any of the tried
 * numbers of threads.
 */
#include <vector>

#include <Kembrik/Parallel.hpp>

#include "Learners/Detection/Training.hpp"
#include "Support/DrawnShapes.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::ulmoq::detection {
namespace {

using inferra::Canvas;
using inferra::Region;

class DetectorTraining : public testing::Test {
 protected:
  /// Images of these sizes, each with a red box off its centre.
  AnnotatedImages imagesOf(const std::vector<std::pair<int, int>>& sizes) const {
    AnnotatedImages images;
    for (const auto& [width, height] : sizes) {
      // In an image of 160 by 120 the box starts at (20, 60) and measures 80 by 30. Its centre, at
      // 3/8 of the width, lies left of the middle, so a mirrored box can be told by its side.
      const Region box{width / 8.0, height / 2.0, width / 2.0, height / 4.0};
      images.objects.push_back({{0, box}});
      // `drawShapes` takes the centre of a shape while a region starts at its corner, hence the
      // added halves. Files are numbered from 1 in every call, so a second call in one test draws
      // over the first one's files.
      images.locations.push_back(
          test::drawShapes(folder / (std::to_string(images.objects.size()) + ".png"), width, height,
                           {{"box", box.x + box.width / 2, box.y + box.height / 2, box.width, box.height}}));
    }
    return images;
  }

  test::TemporaryFolder folder;
};

/// The bounds of the pixels that are more red than green.
Region redPartOf(std::span<const float> input, Canvas canvas) {
  // The bounds start inside out, so the first red pixel sets all four. Without any red pixel,
  // width and height come out negative.
  double left = canvas.width, top = canvas.height, right = 0, bottom = 0;
  for (std::size_t pixel = 0; pixel < canvas.width * canvas.height; ++pixel) {
    if (input[3 * pixel] <= input[3 * pixel + 1]) continue;
    const double x = pixel % canvas.width, y = pixel / canvas.width;
    // A pixel covers the space up to the next one, so the right and bottom bounds are one more
    // than its position.
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
  }
  return {left, top, right - left, bottom - top};
}

TEST_F(DetectorTraining, ShapesTheCanvasLikeTheImages) {
  struct Case {
    std::vector<std::pair<int, int>> sizes;
    std::size_t width, height;
  };
  // Every expected side is a multiple of 32. One wide and one tall image of the same proportions
  // balance to a square, and extreme or tiny images still get at least 64 on each side.
  for (const auto& [sizes, width, height] : {Case{{{320, 240}}, 256, 192},
                                             {{{150, 200}}, 192, 256},
                                             {{{200, 150}, {150, 200}}, 224, 224},
                                             {{{48, 32}}, 96, 64},
                                             {{{3000, 8}}, 448, 96},
                                             {{{1, 1}}, 64, 64}}) {
    const Canvas canvas = canvasFor(imagesOf(sizes));
    EXPECT_EQ(std::pair(canvas.width, canvas.height), std::pair(width, height)) << sizes[0].first;
  }
}

TEST_F(DetectorTraining, MovesBoxesWithTheirPixels) {
  const Canvas canvas{128, 96};
  const AnnotatedImages images = imagesOf({{160, 120}, {40, 64}});
  // With a budget of 0 no example is kept, so every access makes it anew.
  const Examples examples(images, canvas, 0);
  std::vector<float> input(canvas.width * canvas.height * 3);
  int mirrored = 0;
  for (std::size_t draw = 0; draw < 20; ++draw) {
    // The seed is the number of the draw, so a failing draw can be repeated alone.
    kembrik::Random random(draw);
    const auto objects = drawAugmented(*examples[draw % 2], canvas, random, input);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_GT(inferra::overlap(objects[0].box, redPartOf(input, canvas)), 0.9) << "draw " << draw;
    // Counts boxes whose centre is past the middle, at 64. About half of the 20 draws should be
    // mirrored, and 4 to 16 pass.
    mirrored += objects[0].box.x + objects[0].box.width / 2 > canvas.width / 2;
  }
  EXPECT_NEAR(mirrored, 10, 6);
}

TEST_F(DetectorTraining, KeepsOnlyTheImagesThatFitItsBudget) {
  const AnnotatedImages images = imagesOf({{32, 32}, {32, 32}});
  // The budget is the size of one canvas at one byte for each of three channels, so the first
  // image fits and the second does not.
  const Examples examples(images, {64, 64}, 64 * 64 * 3);
  EXPECT_EQ(examples[0], examples[0]);
  // Two accesses give two objects, both alive during the comparison, so their addresses must
  // differ; their pictures are the same.
  EXPECT_NE(examples[1], examples[1]);
  EXPECT_EQ(examples[1]->picture, examples[0]->picture);
}

TEST_F(DetectorTraining, DependsOnItsSettingsButNotOnTheThreads) {
  const AnnotatedImages images = imagesOf({{32, 32}, {24, 40}, {48, 16}});
  const Examples examples(images, {64, 64}, 1 << 20);
  const auto trained = [&](TrainingSettings settings, std::size_t threads) {
    const kembrik::ThreadLimit limit(threads);
    std::int64_t steps = 0;
    kembrik::ArchiveWriter archive;
    // The callback runs once for each step, and the hash over the archive's bytes stands for the
    // whole network, so a single differing bit shows.
    trainNetwork(examples, 1, settings, [&](double) { ++steps; }).write(archive);
    EXPECT_EQ(steps, settings.steps);
    return std::hash<std::string>()(archive.bytes());
  };
  const auto network = trained({.steps = 5, .batchSize = 3}, 1);
  EXPECT_EQ(trained({.steps = 5, .batchSize = 3}, 2), network);
  // A different batch size must change the result; otherwise the equality above would prove
  // little.
  EXPECT_NE(trained({.steps = 5, .batchSize = 4}, 2), network);
  // The second is more than is in memory at a time.
  EXPECT_NE(trained({.steps = 1, .batchSize = 32}, 2), trained({.steps = 1, .batchSize = 33}, 2));
}

}  // namespace
}  // namespace quenfold::ulmoq::detection
