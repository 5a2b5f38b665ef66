/*
 * Checks that an image in either of two alpha forms becomes the same opaque pixels over white, and
 * that augmentations given equally seeded generators repeat themselves, differ from one another
 * and keep the picture's size.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <Optrel/Augmentation.hpp>
#include <Optrel/Pictures.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::optrel {
namespace {

using inferra::Raster;
using testing::ElementsAre;

TEST(Pictures, AreLaidOverWhiteWhateverTheFormOfTheirAlpha) {
  // The middle pixel's opacity is 51 of 255, a fifth, so red stays 255 while green and blue become
  // 0.8 * 255 = 204. The last is wholly transparent, so its 9s vanish.
  const PXImage image(3, 1, {10, 20, 30, 255, 255, 0, 0, 51, 9, 9, 9, 0});
  for (const auto form : {PXImageAlphaInfo::last, PXImageAlphaInfo::premultipliedLast}) {
    EXPECT_THAT(rasterOf(image.withAlphaInfo(form)).pixels, ElementsAre(10, 20, 30, 255, 204, 204, 255, 255, 255));
  }
}

TEST(Augmentations, MakeDifferentPicturesOfTheSameSizeReproducibly) {
  Raster picture = Raster::blank(40, 30);
  std::ranges::generate(picture.pixels, [random = kembrik::Random(1)]() mutable { return random.below(256); });
  const Raster speck = Raster::blank(1, 1);

  std::set<std::vector<std::uint8_t>> distinct{picture.pixels};
  for (const auto& [name, vary] : augmentations()) {
    for (std::size_t number = 0; number < 3; ++number) {
      kembrik::Random random(number), again(number);
      const Raster varied = vary(picture, number, random);
      EXPECT_EQ(std::pair(varied.width, varied.height), std::pair(picture.width, picture.height)) << name;
      EXPECT_EQ(varied, vary(picture, number, again)) << name;
      EXPECT_EQ(vary(speck, number, random).pixels.size(), Raster::channels) << name;
      distinct.insert(varied.pixels);
    }
  }
  // The untouched picture and three variants from each of six augmentations: any two alike would
  // lower the count.
  EXPECT_EQ(distinct.size(), 1 + 6 * 3);
}

}  // namespace
}  // namespace quenfold::optrel
