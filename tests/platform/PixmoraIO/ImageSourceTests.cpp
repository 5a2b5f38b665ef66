#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include <sys/resource.h>
#include <zlib.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Parallel.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Encoders.hpp"
#include "Support/Child.hpp"
#include "Support/FailingReads.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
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

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

/// A chunk of a PNG file, with its right checksum.
std::string chunk(const std::string& type, const std::string& content) {
  const std::string typed = type + content;
  const auto sum = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return bigEndian(static_cast<std::uint32_t>(content.size())) + typed + bigEndian(static_cast<std::uint32_t>(sum));
}

/// A PNG file of one bit a pixel whose header declares `width` by `height` and whose pixel data are `data`.
std::string declaredPng(std::uint32_t width, std::uint32_t height, const std::string& data) {
  using namespace std::string_literals;
  return "\x89PNG\r\n\x1a\n"s + chunk("IHDR", bigEndian(width) + bigEndian(height) + "\x01\0\0\0\0"s) +
         chunk("IDAT", data) + chunk("IEND", "");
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
    const PXImageSource source(fileWith(file));
    EXPECT_NO_THROW(source.verify()) << form;
    EXPECT_EQ(quartersOf(source.image()), quarters) << form;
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
  // Asked for at its own size, which is too many pixels to decode at once, it comes out at a half, as it verifies.
  EXPECT_NO_THROW(jpeg.verify());
  EXPECT_EQ(jpeg.reducedImage(11600).width(), 5800);

  PngForm interlaced = large;
  interlaced.interlace = PNG_INTERLACE_ADAM7;
  const PXImageSource whole(fileWith(pngOf(greys, interlaced)));
  EXPECT_EQ(whole.properties().pixelHeight, 8200);
  EXPECT_THAT(messageOf<KBError>([&] { return whole.reducedImage(300); }),
              AllOf(HasSubstr(folder / "picture"), HasSubstr("8200 by 8200 pixels"), HasSubstr("interlacing")));
}

TEST_F(ImageSource, DecodesAtEverySizeAskedForWhatItVerifies) {
  const Quarters greys{{{0}, {255}, {255}, {0}}};
  // Above 2^26 pixels, of a short side below those that are asked for: boxes of 2 by 2 pixels are what fits.
  const PXImageSource narrow(
      fileWith(pngOf(greys, {.colourType = PNG_COLOR_TYPE_GRAY, .width = 1000000, .height = 70})));
  EXPECT_NO_THROW(narrow.verify());
  for (const auto& [leastSide, width, height] : {std::tuple{2, 28572, 2}, {299, 500000, 35}}) {
    const PXImage image = narrow.reducedImage(leastSide);
    EXPECT_EQ(image.width(), width) << leastSide;
    EXPECT_EQ(image.height(), height) << leastSide;
    EXPECT_EQ(quartersOf(image), "kwwk") << leastSide;
  }
  EXPECT_THAT(messageOf<KBError>([&] { return narrow.image(); }),
              HasSubstr("is 1000000 by 70 pixels, which is too large to decode"));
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

/// `rows` rows of `width` pixels of one bit, each led by the byte of its `filter`, compressed whole.
std::string compressedRows(std::size_t rows, std::size_t width, char filter = 0) {
  std::string stored;
  for (std::size_t row = 0; row < rows; ++row) stored += filter + std::string((width + 7) / 8, '\x5a');
  std::string compressed(compressBound(stored.size()), '\0');
  uLongf size = compressed.size();
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(stored.data()),
           stored.size());
  compressed.resize(size);
  return compressed;
}

TEST_F(ImageSource, FindsAFileCutShortOrDamaged) {
  const JpegForm large{.width = 320, .height = 240};
  const std::string png = pngOf(primaries, {.width = 320, .height = 240});
  std::string flipped = png;
  flipped[png.find("IDAT") + 40] ^= 1;
  // The pixel data of a file that ends between two chunks of them.
  const std::size_t pixels = png.find("IDAT") - 4;
  const std::string data = png.substr(pixels + 8, png.size() - pixels - 24);
  const std::string betweenChunks = png.substr(0, pixels) + chunk("IDAT", data.substr(0, data.size() / 2));
  // Whole chunks of the right checksums around pixel data that do not decode.
  std::string badBlock = data;
  badBlock[2] = '\x07';  // a final block of a type that deflate does not have
  const std::string damagedStream = png.substr(0, pixels) + chunk("IDAT", badBlock) + chunk("IEND", "");
  // Codes of 16 bits or more that are all ones, which no Huffman table of a JPEG file holds.
  std::string damagedScan = jpegOf(primaries, large);
  const std::size_t scan = damagedScan.find("\xff\xda");
  damagedScan.replace((scan + damagedScan.size()) / 2, 8, std::string("\xff\0\xff\0\xff\0\xff\0", 8));
  // Pixel data that decode whole, followed by a chunk of them, empty, whose checksum is wrong; and the same chunk
  // before them, where the decoder reads it.
  const Quarters deepGreys{{{0, 0}, {255, 255}, {255, 255}, {0, 0}}};
  const std::string emptyDamagedChunk("\0\0\0\0IDAT\xde\xad\xbe\xef", 12);
  std::string trailed = pngOf(deepGreys, {.colourType = PNG_COLOR_TYPE_GRAY, .depth = 16, .width = 17, .height = 9});
  trailed.insert(trailed.find("IEND") - 4, emptyDamagedChunk);
  std::string led = trailed;
  led.insert(led.find("IDAT") - 4, emptyDamagedChunk);
  const struct {
    const char* form;
    std::string file;
    const char* reason;
  } cases[] = {
      {"PNG led by an empty damaged pixel chunk", led, "its chunk 'IDAT' is damaged"},
      {"JPEG cut at 80 %", jpegOf(primaries, large).substr(0, jpegOf(primaries, large).size() * 4 / 5),
       "ends too early"},
      {"progressive JPEG cut short", jpegOf(primaries, {.progressive = true}).substr(0, 500), "ends too early"},
      {"JPEG without its last 30 bytes", jpegOf(primaries).substr(0, jpegOf(primaries).size() - 30), "ends too early"},
      {"PNG cut in half", png.substr(0, png.size() / 2), "ends too early"},
      {"JPEG without its end marker", jpegOf(primaries).substr(0, jpegOf(primaries).size() - 2), "ends too early"},
      {"PNG cut between chunks", betweenChunks, "ends too early"},
      {"PNG of a damaged pixel chunk", flipped, "its chunk 'IDAT' is damaged"},
      {"PNG of a damaged zlib stream", damagedStream, "its compressed pixels are damaged (IDAT: invalid block type)"},
      {"PNG of too few rows", declaredPng(320, 240, compressedRows(120, 320)),
       "its compressed pixels are damaged (not enough image data)"},
      {"PNG of a row of an unknown filter", declaredPng(320, 240, compressedRows(240, 320, 7)),
       "its compressed pixels are damaged (bad adaptive filter value)"},
      {"JPEG of damaged codes in its scan", damagedScan, "its compressed pixels are damaged (bad Huffman code)"},
  };
  for (const auto& [form, file, reason] : cases) {
    const PXImageSource source(fileWith(file));
    EXPECT_NO_THROW(static_cast<void>(source.properties())) << form;
    const std::string message = messageOf<KBError>([&] { source.verify(); });
    EXPECT_THAT(message, AllOf(HasSubstr(folder / "picture"), HasSubstr(reason))) << form;
    EXPECT_THAT(messageOf<KBError>([&] { return source.image(); }), HasSubstr(folder / "picture")) << form;
  }
  // The decoder needs nothing after the pixels, and reads nothing there.
  for (const std::string& whole :
       {png, pngOf(primaries, {.interlace = PNG_INTERLACE_ADAM7, .width = 33, .height = 7}),
        pngOf({{{0}, {1}, {1}, {0}}}, {PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_ADAM7, "", 13, 3})}) {
    const PXImageSource withoutEnd(fileWith(whole.substr(0, whole.size() - 12)));
    EXPECT_NO_THROW(withoutEnd.verify());
    EXPECT_NO_THROW(static_cast<void>(withoutEnd.image()));
  }
  const PXImageSource trailedSource(fileWith(trailed));
  EXPECT_NO_THROW(trailedSource.verify());
  EXPECT_EQ(quartersOf(trailedSource.image()), "kwwk");
}

TEST_F(ImageSource, RefusesAPictureTooLargeToUseBeforeDecodingIt) {
  // Sizes that the file's bytes could hold, of one bit a pixel.
  const PXImageSource huge(fileWith(declaredPng(16385, 16384, std::string(40000, '\0'))));
  for (const auto& attempt : {std::function<void()>([&] { static_cast<void>(huge.properties()); }),
                              std::function<void()>([&] { huge.verify(); }),
                              std::function<void()>([&] { static_cast<void>(huge.reducedImage(300)); })}) {
    EXPECT_THAT(messageOf<KBError>(attempt),
                AllOf(HasSubstr(folder / "picture"), HasSubstr("16385 by 16384 pixels"),
                      HasSubstr("more than the 268435456 (16384 by 16384) that are read")));
  }
  // A size far beyond what the bytes can hold is refused for that.
  const PXImageSource hollow(fileWith(declaredPng(65536, 65536, std::string(1000, '\0'))));
  EXPECT_THAT(messageOf<KBError>([&] { hollow.verify(); }),
              HasSubstr("claims to be 65536 by 65536 pixels, more than its 1057 bytes can hold"));
  std::string jpeg = jpegOf(primaries);  // of Huffman codes, at least a bit for each block of 64 pixels
  jpeg.replace(jpeg.find("\xff\xc0") + 5, 4, "\x03\xe8\x03\xe8");  // 1000 by 1000
  EXPECT_LT(jpeg.size() * 512, 1000000U);
  EXPECT_THAT(messageOf<KBError>([&] { return PXImageSource(fileWith(jpeg)).properties(); }),
              HasSubstr("claims to be 1000 by 1000 pixels, more than its"));
}

TEST_F(ImageSource, SaysThatAFileWhoseReadingFailsCannotBeReadNotThatItDoesNotDecode) {
  const std::string path = fileWith(pngOf(primaries)).path();
  for (const std::size_t longest : {0, 8}) {  // its first bytes fail, or the rest
    const std::optional<int> status = statusOfChild([&] {
      if (!failReadsLongerThan(longest)) return 2;
      try {
        static_cast<void>(PXImageSource(URL(path)));
      } catch (const KBError& error) {
        if (error.what() == "The image '" + path + "' cannot be read: Input/output error." &&
            error.domain() == KBSystemErrorDomain && error.code() == EIO)
          return 0;
        std::cerr << error.what() << " (" << error.domain() << ")\n";
      }
      return 1;
    });
    if (status == 2) GTEST_SKIP() << "The system does not let a process filter its own calls.";
    EXPECT_EQ(status, 0) << longest;
  }
}

TEST_F(ImageSource, NamesAFileThatMemoryRunsOutFor) {
  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  const PXImageSource source(fileWith(pngOf({{{0}, {255}, {255}, {0}}}, {PNG_COLOR_TYPE_GRAY, 8, 0, "", 8000, 8000})));
  const test::ShortOfMemory limit(64 << 20);  // a quarter of what its pixels take
  EXPECT_THAT(messageOf<KBError>([&] { return source.image(); }),
              AllOf(HasSubstr(folder / "picture"), HasSubstr("memory ran out")));
}

}  // namespace
}  // namespace quenfold::test
