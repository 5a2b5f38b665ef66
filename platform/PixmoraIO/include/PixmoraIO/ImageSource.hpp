#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <Kembrik/URL.hpp>
#include <Pixmora/Image.hpp>

namespace quenfold {

/// What an image file says about its picture, which is taken to be turned upright by its EXIF orientation.
struct PXImageProperties {
  std::int64_t pixelWidth;   ///< The columns of the whole picture.
  std::int64_t pixelHeight;  ///< Its rows.
};

/// The domain of the `KBError` by which a `PXImageSource` says that its file is no image that it can decode: of neither
/// format, cut short or damaged, or too large. A file that cannot be read, or that memory runs out for, fails in
/// another domain.
inline constexpr std::string_view PXImageSourceMalformedDomain = "org.quenfold.pixmora.malformed";

/// The contents of a JPEG or PNG file, in any of their usual forms. The format is told by the contents, not the name.
/// Failures throw a `KBError` that names the file. Any number of threads can use a source at once.
class PXImageSource {
 public:
  /// Reads the file, without decoding it. Throws if it cannot be read, saying why in the domain of the failure (that of
  /// a failed system call, say, for a read that the disk fails), or is of neither format.
  explicit PXImageSource(const URL& url);

  /// The picture's size. Throws if the header is damaged, or claims more pixels than the file could hold or than 2^28
  /// (16384 by 16384): a model uses a few hundred pixels a side, and decoding reads every pixel that is stored.
  [[nodiscard]] PXImageProperties properties() const;

  /// Throws, as `reducedImage` would, for a file that is cut short or damaged, in its structure or in its compressed
  /// pixels, and for a picture too large as `reducedImage` says, but without keeping its pixels. A PNG file's pixel
  /// data are inflated and unfiltered a row at a time, and the chunks that hold them must match their checksums as far
  /// as they are read: what follows the pixels is never read; a JPEG file is decoded at an eighth of its size, which
  /// reads every code of its compressed data as decoding at any size does but spends little on its pixels. What decodes
  /// here decodes in `reducedImage` at any `leastSide`, and what does not, does not.
  void verify() const;

  /// The whole picture, upright. Colour profiles are not applied. Throws if the file is damaged or memory runs out,
  /// and, saying that it is too large and what its size is, for more pixels than are decoded at once: 2^27 of a JPEG
  /// file, 2^26 of a PNG file.
  [[nodiscard]] PXImage image() const;

  /// The same picture, for a caller that will scale it down: a large JPEG file is decoded at a half, a quarter or an
  /// eighth of its size, and a PNG file of more than 2^26 pixels by boxes of stored pixels, one stored row at a time,
  /// as far as that leaves both sides at least `leastSide` long, and further where that would still be more pixels
  /// than are decoded at once, as for a long and narrow picture. Throws as `image` does for a file that is damaged,
  /// for an interlaced PNG file of more than 2^26 pixels, which is decoded whole, and for a progressive JPEG file whose
  /// picture does not fit in the decoder's 256 MB of working memory.
  [[nodiscard]] PXImage reducedImage(std::size_t leastSide) const;

 private:
  /// The picture upright, reduced for `leastSide` as `reducedImage` says, or whole without it.
  [[nodiscard]] PXImage decoded(std::optional<std::size_t> leastSide) const;

  std::string path_;
  std::string contents_;
};

/// A source for the file at `url`, or nothing if it is not a readable JPEG or PNG file.
[[nodiscard]] std::optional<PXImageSource> PXImageSourceCreateWithURL(const URL& url);

/// The properties of the picture numbered `index`, or nothing if they cannot be read. The only picture is number 0.
[[nodiscard]] std::optional<PXImageProperties> PXImageSourceCopyPropertiesAtIndex(const PXImageSource& source,
                                                                                  std::size_t index);

}  // namespace quenfold
