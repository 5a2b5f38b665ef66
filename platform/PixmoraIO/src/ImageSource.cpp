#include <algorithm>
#include <new>
#include <utility>

#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Decoding.hpp"

namespace quenfold {
namespace {

using pixmora::Decoder;
using pixmora::Header;

constexpr std::uint64_t longestSignature = 8;
constexpr std::uint64_t largestFile = std::uint64_t{1} << 29;

const Decoder& decoderFor(std::string_view contents) {
  for (const Decoder* decoder : {&pixmora::jpegDecoder, &pixmora::pngDecoder}) {
    if (contents.starts_with(decoder->signature)) return *decoder;
  }
  throw KBError("it is neither a JPEG nor a PNG file");
}

/// The result of `work`, whose bare reason for failing is made a sentence about the file. Memory that runs out is such
/// a reason too.
auto naming(const std::string& path, auto work) {
  try {
    return work();
  } catch (const KBError& refusal) {
    throw KBError("The image '" + path + "' cannot be decoded: " + refusal.what() + ".",
                  std::string(PXImageSourceMalformedDomain), 0);
  } catch (const std::bad_alloc&) {
    throw KBError("The image '" + path + "' cannot be decoded: memory ran out while it was decoded.");
  }
}

/// The result of `work`, which opens or reads the file at `path`, with a failure made a sentence about the image in the
/// failure's own domain: that of a failed system call keeps it, and a file that cannot be read is never taken for one
/// that does not decode.
auto reading(const std::string& path, auto work) {
  try {
    return work();
  } catch (const KBError& failure) {
    // The file's own reason follows its path.
    const std::string prefix = "Cannot read '" + path + "': ";
    std::string reason = failure.what();
    if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
    if (reason.ends_with('.')) reason.pop_back();
    throw KBError("The image '" + path + "' cannot be read: " + reason + ".", failure.domain(), failure.code());
  }
}

std::string firstBytes(const kembrik::InputFile& file, std::uint64_t count) {
  std::string bytes(std::min(count, file.size()), '\0');
  file.read(0, bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

PXImageSource::PXImageSource(const URL& url) : path_(url.path()) {
  if (!url.isFileURL()) throw KBError("The image '" + url.absoluteString() + "' is not a file.");
  const kembrik::InputFile file = reading(path_, [&] { return kembrik::InputFile(path_); });
  const std::string signature = reading(path_, [&] { return firstBytes(file, longestSignature); });
  naming(path_, [&] {
    decoderFor(signature);
    if (file.size() > largestFile) throw KBError("the file is too large");
  });
  contents_ = reading(path_, [&] { return firstBytes(file, largestFile); });
}

PXImageProperties PXImageSource::properties() const {
  Header header = naming(path_, [&] { return decoderFor(contents_).readHeader(contents_); });
  if (header.orientation.transposed) std::swap(header.width, header.height);
  return {static_cast<std::int64_t>(header.width), static_cast<std::int64_t>(header.height)};
}

void PXImageSource::verify() const {
  naming(path_, [&] { decoderFor(contents_).verify(contents_); });
}

PXImage PXImageSource::image() const { return decoded(std::nullopt); }

PXImage PXImageSource::reducedImage(std::size_t leastSide) const {
  return decoded(std::max<std::size_t>(leastSide, 1));
}

PXImage PXImageSource::decoded(std::optional<std::size_t> leastSide) const {
  return naming(path_, [&] {
    const Decoder& decoder = decoderFor(contents_);
    const Header header = decoder.readHeader(contents_);
    // Reduced at least once, so that the decoder may reduce further what it could not decode at once.
    const std::size_t reduction =
        leastSide ? std::max<std::size_t>(std::min(header.width, header.height) / *leastSide, 1) : 0;
    auto [width, height, bytes] = decoder.decode(contents_, reduction);
    header.orientation.apply(bytes, width, height);
    if (header.orientation.transposed) std::swap(width, height);
    return PXImage(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), std::move(bytes));
  });
}

std::optional<PXImageSource> PXImageSourceCreateWithURL(const URL& url) {
  try {
    return PXImageSource(url);
  } catch (const KBError&) {
    return std::nullopt;
  }
}

std::optional<PXImageProperties> PXImageSourceCopyPropertiesAtIndex(const PXImageSource& source, std::size_t index) {
  if (index != 0) return std::nullopt;
  try {
    return source.properties();
  } catch (const KBError&) {
    return std::nullopt;
  }
}

}  // namespace quenfold
