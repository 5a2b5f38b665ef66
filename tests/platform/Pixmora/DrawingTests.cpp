/*
 * Draws into small bitmap contexts, takes images of them and compares single pixels, then writes
 * an image as PNG and reads it back with libpng. Drawing coordinates count up from the lower left,
 * while pixelAt counts rows down from the top, so the tests convert between the two.
 */
#include <algorithm>
#include <array>

#include <png.h>

#include <Kembrik/Error.hpp>
#include <Pixmora/Context.hpp>
#include <PixmoraIO/ImageDestination.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using Pixel = std::array<int, 4>;

std::unique_ptr<PXContext> bitmap(std::int64_t width, std::int64_t height, std::int64_t bits = 8) {
  return PXBitmapContextCreate(width, height, bits, PXColorSpaceCreateDeviceRGB(), PXImageAlphaInfo::premultipliedLast);
}

Pixel pixelAt(const PXImage& image, std::int64_t x, std::int64_t rowFromTop) {
  const auto pixel = image.pixels().subspan((rowFromTop * image.width() + x) * PXImage::bytesPerPixel);
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(Image, RefusesPixelsThatDoNotFitItsSize) {
  // Two sizes match the four bytes only by faulty arithmetic: -1 * -1 is one pixel, and (2^62 + 1)
  // * 4 wraps round to 4 in 64 bits.
  for (auto [width, height] : {std::pair<std::int64_t, std::int64_t>{2, 1}, {0, 0}, {-1, -1}, {(1LL << 62) + 1, 1}})
    EXPECT_THROW(PXImage(width, height, {1, 2, 3, 4}), KBError) << width << " by " << height;
}

TEST(BitmapContext, IsNotMadeInImpossibleShapes) {
  EXPECT_FALSE(bitmap(0, 1));
  EXPECT_FALSE(bitmap(1, -1));
  EXPECT_FALSE(bitmap(1, 1, 16));
  // 720 * 2^60 is 45 * 2^64, which wraps to 0 in 64 bits, so a check of the product alone would
  // miss it.
  EXPECT_FALSE(bitmap(720, 1LL << 60));
}

TEST(BitmapContext, StartsAtTheLowerLeftAndPremultiplies) {
  const auto context = bitmap(2, 2);
  // Half opacity gives 0.5 * 255, rounded to 128, and scales green 0.5 to 0.25 * 255, rounded to
  // 64. The square lies in row 1 from the top.
  context->fillRect({{0, 0}, {1, 1}}, {1, 0.5, 0, 0.5});
  const PXImage image = PXBitmapContextCreateImage(*context);
  EXPECT_EQ(pixelAt(image, 0, 1), (Pixel{128, 64, 0, 128}));
  EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(BitmapContext, DrawsImagesUprightAtAnyHeight) {
  const PXImage redOverBlue(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
  const auto context = bitmap(1, 70'000);
  for (const int topRow : {0, 29'999, 69'998}) {
    // The rectangle's y is its lower edge: top row 0 gives 69998, and 69998 + 2 reaches the
    // context's full height.
    context->drawImage({{0, 69'998.0 - topRow}, {1, 2}}, redOverBlue);
    const PXImage image = context->image();
    EXPECT_EQ(pixelAt(image, 0, topRow), (Pixel{255, 0, 0, 255})) << topRow;
    EXPECT_EQ(pixelAt(image, 0, topRow + 1), (Pixel{0, 0, 255, 255})) << topRow;
  }
}

TEST(BitmapContext, DrawsTextWhateverBytesItHolds) {
  const auto context = bitmap(80, 20);
  // The length is given because the text holds a zero byte, at which a plain literal would end,
  // before the H.
  context->drawText(std::string("\xFF\uFFFF\uFDD0\U0001FFFE\0H", 13), {0, 10}, {});
  const PXImage image = context->image();
  EXPECT_GT(std::ranges::max(image.pixels()), 100);
  EXPECT_GT(context->textWidth("WWW", {}), context->textWidth("iii", {}));
}

TEST(ImageDestination, WritesAPNGWithColoursInFull) {
  const test::TemporaryFolder folder;
  // PNG stores colours unmultiplied, so red 128 at opacity 128 is read back as 255.
  const PXImage image(2, 1, {128, 0, 0, 128, 1, 2, 3, 255}, PXImageAlphaInfo::premultipliedLast);
  PXImageWritePNG(image, folder / "a.png");

  png_image header{.version = PNG_IMAGE_VERSION};
  ASSERT_TRUE(png_image_begin_read_from_file(&header, (folder / "a.png").c_str()));
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(header));
  ASSERT_TRUE(png_image_finish_read(&header, nullptr, pixels.data(), 0, nullptr));
  EXPECT_THAT(pixels, testing::ElementsAre(255, 0, 0, 128, 1, 2, 3, 255));
  EXPECT_THAT(test::messageOf<KBError>([&] { PXImageWritePNG(image, folder / "no/a.png"); }),
              testing::HasSubstr("no/a.png"));
}

}  // namespace
}  // namespace quenfold
