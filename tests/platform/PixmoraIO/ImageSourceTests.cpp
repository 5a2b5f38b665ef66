#include <string>

#include <Kembrik/Error.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Encoders.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;

const Quarters primaries{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

/// A letter for the colour in the middle of each quarter: 'k' is black, '-' transparent and '?' anything in between.
std::string quartersOf(const PXImage& image) {
  std::string letters;
  for (const std::int64_t y : {image.height() / 4, image.height() * 3 / 4}) {
    for (const std::int64_t x : {image.width() / 4, image.width() * 3 / 4}) {
      const auto pixel = image.pixels().subspan((y * image.width() + x) * 4, 4);
      const bool pure = std::ranges::all_of(pixel, [](int byte) { return byte < 16 || byte > 240; });
      letters += !pure           ? '?'
                 : pixel[3] == 0 ? '-'
                                 : "kbgcrmyw"[pixel[0] / 128 * 4 + pixel[1] / 128 * 2 + pixel[2] / 128];
    }
  }
  return letters;
}

class ImageSource : public testing::Test {
 protected:
  URL fileWith(const std::string& contents) const { return folder.write("picture", contents); }

  TemporaryFolder folder;
};

TEST_F(ImageSource, DecodesTheUsualFormsOfJpegAndPng) {
  const Quarters inks{{{255, 0, 0, 255}, {0, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 255}}};  // inverted
  const struct {
    const char* form;
    std::string file;
    const char* quarters;
  } cases[] = {
      {"baseline", jpegOf(primaries), "rgbw"},
      {"progressive", jpegOf(primaries, {.progressive = true}), "rgbw"},
      {"grey JPEG", jpegOf({{{0}, {255}, {255}, {0}}}, {JCS_GRAYSCALE, JCS_GRAYSCALE}), "kwwk"},
      {"CMYK", jpegOf(inks, {JCS_CMYK, JCS_CMYK}), "rckw"},
      {"YCCK", jpegOf(inks, {JCS_CMYK, JCS_YCCK}), "rckw"},
      {"RGB", pngOf(primaries), "rgbw"},
      {"interlaced", pngOf(primaries, {.interlace = PNG_INTERLACE_ADAM7}), "rgbw"},
      {"one bit", pngOf({{{0}, {1}, {1}, {0}}}, {PNG_COLOR_TYPE_GRAY, 1}), "kwwk"},
      {"palette", pngOf({{{2}, {1}, {0}, {3}}}, {PNG_COLOR_TYPE_PALETTE, 2}), "bgr-"},
      {"16 bits with alpha",
       pngOf({{{0, 255, 255, 0}, {255, 0, 255, 0}, {9, 9, 0, 0}, {128, 0, 255, 0}}}, {PNG_COLOR_TYPE_GA, 16}), "kw-?"},
  };
  for (const auto& [form, file, quarters] : cases) {
    EXPECT_EQ(quartersOf(PXImageSource(fileWith(file)).image()), quarters) << form;
  }
}

TEST_F(ImageSource, TurnsPicturesUprightByTheirOrientation) {
  const char* upright[] = {"rgbw", "rgbw", "grwb", "wbgr", "bwrg", "rbgw", "brwg", "wgbr", "gwrb", "rgbw"};
  for (char code = 0; code < std::ssize(upright); ++code) {
    for (const std::string& file :
         {jpegOf(primaries, {.exif = exifOf(code, true)}), pngOf(primaries, {.exif = exifOf(code, false)})}) {
      const PXImageSource source(fileWith(file));
      EXPECT_EQ(quartersOf(source.image()), upright[int{code}]) << int{code};
      EXPECT_EQ(source.properties().pixelWidth, code >= 5 && code <= 8 ? 32 : 64);
      EXPECT_EQ(source.image().width(), source.properties().pixelWidth);
    }
  }
}

TEST_F(ImageSource, ReducesALargeJpegNoFurtherThanAsked) {
  const PXImageSource source(fileWith(jpegOf(primaries, {.width = 640, .height = 480})));
  for (const auto& [leastSide, height] : {std::pair{1, 60}, {60, 60}, {61, 120}, {240, 240}, {241, 480}, {999, 480}}) {
    const PXImage image = source.reducedImage(leastSide);
    EXPECT_EQ(image.height(), height) << leastSide;
    EXPECT_EQ(quartersOf(image), "rgbw");
  }
}

TEST_F(ImageSource, ReadsPicturesOfMorePixelsThanAreDecodedAtOnceOnlyScaledDown) {
  const Quarters greys{{{0}, {255}, {255}, {0}}};
  const PngForm large{.colourType = PNG_COLOR_TYPE_GRAY, .width = 8200, .height = 8200};  // above 2^26 pixels
  const PXImageSource source(fileWith(pngOf(greys, large)));
  EXPECT_EQ(source.properties().pixelWidth, 8200);
  const PXImage image = source.reducedImage(300);  // a box of 27 by 27 for each pixel
  EXPECT_EQ(image.width(), 304);
  EXPECT_EQ(image.height(), 304);
  EXPECT_EQ(quartersOf(image), "kwwk");
  EXPECT_THAT(messageOf<KBError>([&] { return source.image(); }),
              HasSubstr("is 8200 by 8200 pixels, which is too large to decode"));

  // A JPEG file, above 2^27 pixels, is decoded at an eighth of its size at the most.
  const PXImageSource jpeg(
      fileWith(jpegOf(greys, {.given = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .width = 11600, .height = 11600})));
  EXPECT_EQ(jpeg.properties().pixelWidth, 11600);
  EXPECT_EQ(jpeg.reducedImage(300).width(), 1450);
  EXPECT_EQ(quartersOf(jpeg.reducedImage(300)), "kwwk");
  EXPECT_THAT(messageOf<KBError>([&] { return jpeg.image(); }),
              HasSubstr("is 11600 by 11600 pixels, which is too large to decode"));

  PngForm interlaced = large;
  interlaced.interlace = PNG_INTERLACE_ADAM7;
  const PXImageSource whole(fileWith(pngOf(greys, interlaced)));
  EXPECT_EQ(whole.properties().pixelHeight, 8200);
  EXPECT_THAT(messageOf<KBError>([&] { return whole.reducedImage(300); }),
              AllOf(HasSubstr(folder / "picture"), HasSubstr("8200 by 8200 pixels"), HasSubstr("interlacing")));
}

TEST_F(ImageSource, GivesNoPropertiesForWhatIsNoCredibleImage) {
  std::string huge = jpegOf(primaries);
  std::string hollow = huge;
  huge.replace(huge.find("\xff\xc0") + 5, 4, "\xf0\x01\xf0\x01");
  hollow.replace(hollow.find("\xff\xc0") + 5, 4, "\x20\x01\x20\x01");
  for (const std::string& file : {huge, hollow, jpegOf(primaries).substr(0, 40), pngOf(primaries).substr(0, 20)}) {
    EXPECT_FALSE(PXImageSourceCopyPropertiesAtIndex(PXImageSourceCreateWithURL(fileWith(file)).value(), 0));
  }
  EXPECT_FALSE(PXImageSourceCopyPropertiesAtIndex(PXImageSource(fileWith(pngOf(primaries))), 1));
  for (const URL& url : {fileWith("text"), URL(folder.path()), URL(folder / "absent.png")}) {
    EXPECT_FALSE(PXImageSourceCreateWithURL(url)) << url;
  }
}

TEST_F(ImageSource, NamesAFileWhoseDamageOnlyDecodingShows) {
  for (const std::string& whole : {jpegOf(primaries), jpegOf(primaries, {.progressive = true}), pngOf(primaries)}) {
    const PXImageSource source(fileWith(whole.substr(0, whole.size() - 30)));
    EXPECT_EQ(source.properties().pixelHeight, 32);
    EXPECT_THAT(messageOf<KBError>([&] { return source.image(); }), HasSubstr(folder / "picture"));
  }
}

}  // namespace
}  // namespace quenfold::test
