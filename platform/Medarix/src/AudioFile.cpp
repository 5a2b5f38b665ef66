#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>
#include <Medarix/AudioFile.hpp>

namespace quenfold {
namespace {

std::atomic<std::int64_t> framesDecoded = 0;

/// The end of a sentence from libsndfile's `reason`, which may bring a full stop of its own.
std::string ending(std::string_view reason) {
  while (reason.ends_with('.') || reason.ends_with(' ') || reason.ends_with('\n')) reason.remove_suffix(1);
  return std::string(reason) + ".";
}

/// The file at `path`, open for reading. What is not a regular file, such as a pipe, whose opening would wait for a
/// writer for ever, is refused with the platform's own reason.
kembrik::InputFile inputFile(const std::string& path) {
  try {
    return kembrik::InputFile(path);
  } catch (const KBError& error) {
    if (error.domain() == KBSystemErrorDomain)
      throw KBError("The audio file " + path + " does not exist or cannot be read.");
    throw;
  }
}

/// Seconds in their shortest form, to the millisecond, whatever the locale.
std::string secondsText(double seconds) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::round(seconds * 1000) / 1000).ptr;
  return {text, end};
}

/// A sample in its shortest form, such as "1e+18".
std::string numberText(float number) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  return {text, end};
}

/// A descriptor of its own for libsndfile, which closes it: it closes the one that it is given when it cannot open a
/// file, whatever it is told, and another thread may have been given that number since.
int descriptorFor(const kembrik::InputFile& input) {
  const int copy = ::fcntl(input.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) throw KBError("The audio file " + input.path() + " cannot be opened: " + std::strerror(errno) + ".");
  return copy;
}

/// Whether `input` holds MPEG audio, as libsndfile tells it: a frame's sync word and a layer, after any ID3 tags.
bool isMpeg(const kembrik::InputFile& input) {
  constexpr std::uint64_t tagHeader = 10, mostTags = 8;
  std::uint64_t offset = 0;
  unsigned char bytes[tagHeader];
  for (std::uint64_t tag = 0; tag <= mostTags && offset <= input.size() && input.size() - offset >= 2; ++tag) {
    const auto count = static_cast<std::size_t>(std::min(tagHeader, input.size() - offset));
    input.read(offset, reinterpret_cast<char*>(bytes), count);
    if (count < tagHeader || std::string_view(reinterpret_cast<const char*>(bytes), 3) != "ID3")
      return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0;
    // The size of a tag is told seven bits a byte, and a footer, if the flags say so, adds as much as the header.
    std::uint64_t size = 0;
    for (std::size_t index = 6; index < tagHeader; ++index) size = size << 7 | (bytes[index] & 0x7F);
    offset += tagHeader + size + ((bytes[5] & 0x10) != 0 ? tagHeader : 0);
  }
  return false;
}

/// The reason that libmpg123 gives for its last failure.
std::string mpegReason(mpg123_handle* mpeg) {
  const char* reason = mpg123_strerror(mpeg);
  return reason != nullptr ? reason : "the MPEG audio cannot be decoded";
}

}  // namespace

/// The decoder of an open file, which reads through the descriptor of a file that the platform has opened and checked,
/// never by the path: libsndfile, or for MPEG audio libmpg123 itself, set as libsndfile sets it but quiet, where
/// libsndfile would leave it to print its notes about the file on standard error.
struct MXAudioFile::Handle {
  kembrik::InputFile input;
  SF_INFO info{};
  SNDFILE* file = nullptr;
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> mpeg{nullptr, &mpg123_delete};
  std::string mpegFailure;  // why the last read of MPEG audio failed, if it did

  explicit Handle(const std::string& path) : input(inputFile(path)) {
    if (isMpeg(input)) {
      openMpeg(path);
      return;
    }
    file = sf_open_fd(descriptorFor(input), SFM_READ, &info, SF_TRUE);
    // libsndfile keeps the reason for a failed opening where other threads may overwrite it, so the commonest, a file
    // that cannot be opened at all, has been told by the platform before.
    if (file == nullptr) throw KBError("The audio file " + path + " cannot be opened: " + ending(sf_strerror(nullptr)));
    // Decoded samples come as floats in [-1, 1], and not clipped beyond.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (file != nullptr) sf_close(file);
  }

  /// Decodes up to `frames` frames into `samples`, and returns how many: 0 at the end, and below 0 for a failure, of
  /// which `reason` tells.
  sf_count_t read(float* samples, sf_count_t frames) {
    if (file != nullptr) return sf_readf_float(file, samples, frames);
    const auto frameSize = sizeof(float) * static_cast<std::size_t>(info.channels);
    std::size_t done = 0;
    const int result = mpg123_read(mpeg.get(), samples, static_cast<std::size_t>(frames) * frameSize, &done);
    // A stream that stops within a frame, as a file cut short does, fails to read: that is its end.
    if (done > 0 || result == MPG123_OK || result == MPG123_DONE || mpg123_errcode(mpeg.get()) == MPG123_ERR_READER)
      return static_cast<sf_count_t>(done / frameSize);
    mpegFailure = mpegReason(mpeg.get());
    return -1;
  }

  /// The frames that the file, open at its start, decodes to before it ends or fails. For a file whose header gives no
  /// length, such as an Ogg file cut short before its last page.
  sf_count_t decodedFrames() {
    constexpr sf_count_t framesAtOnce = 4096;
    std::vector<float> samples(static_cast<std::size_t>(framesAtOnce) * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    while (const sf_count_t count = read(samples.data(), framesAtOnce)) {
      if (count < 0) break;
      total += count;
    }
    framesDecoded += total;
    return total;
  }

  /// Why the last `read` failed, or "it ends early" if it did not.
  [[nodiscard]] std::string reason() const {
    if (file == nullptr) return mpegFailure.empty() ? "it ends early" : mpegFailure;
    const int code = sf_error(file);
    return code != SF_ERR_NO_ERROR ? sf_error_number(code) : "it ends early";
  }

 private:
  void openMpeg(const std::string& path) {
    int error = MPG123_OK;
    mpeg.reset(mpg123_new(nullptr, &error));
    if (mpeg == nullptr)
      throw KBError("The audio file " + path + " cannot be opened: " + ending(mpg123_plain_strerror(error)));
    mpg123_param(mpeg.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(mpeg.get(), MPG123_ADD_FLAGS,
                 MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN | MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open_fd(mpeg.get(), input.descriptor()) != MPG123_OK ||
        mpg123_getformat(mpeg.get(), &rate, &channels, &encoding) != MPG123_OK)
      throw KBError("The audio file " + path + " cannot be opened: " + ending(mpegReason(mpeg.get())));
    mpg123_format_none(mpeg.get());
    if (mpg123_format(mpeg.get(), rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK)
      throw KBError("The audio file " + path + " cannot be opened: " + ending(mpegReason(mpeg.get())));
    const off_t length = mpg123_length(mpeg.get());
    info.samplerate = static_cast<int>(rate);
    info.channels = channels;
    info.frames = length == MPG123_ERR ? SF_COUNT_MAX : static_cast<sf_count_t>(length);
  }
};

MXAudioFile::MXAudioFile(const URL& url) : url_(url) {
  if (!url.isFileURL()) throw KBError("The audio file " + url.description() + " is not a local file.");
  handle_ = std::make_unique<Handle>(url.path());
  const SF_INFO info = handle_->info;
  if (info.samplerate < 0 || info.channels <= 0 || info.frames < 0) {
    throw KBError("The audio file " + url.path() + " gives a format that cannot be read.");
  }
  format_ = {static_cast<double>(info.samplerate), info.channels};
  length_ = info.frames;
  if (info.frames == SF_COUNT_MAX) {
    // The length is unknown, so the file is decoded once to count its frames and then opened afresh at its start.
    length_ = handle_->decodedFrames();
    if (length_ == 0) throw KBError("The audio file " + url.path() + " holds no audio that can be decoded.");
    handle_ = std::make_unique<Handle>(url.path());
    if (handle_->info.channels != info.channels || handle_->info.samplerate != info.samplerate)
      throw KBError("The audio file " + url.path() + " changed while it was read.");
  }
}

MXAudioFile::MXAudioFile(MXAudioFile&&) noexcept = default;
MXAudioFile& MXAudioFile::operator=(MXAudioFile&&) noexcept = default;
MXAudioFile::~MXAudioFile() = default;

std::size_t MXAudioFile::read(std::span<float> samples) {
  const auto channels = static_cast<std::size_t>(format_.channelCount);
  const sf_count_t wanted = std::min<sf_count_t>(static_cast<sf_count_t>(samples.size() / channels),
                                                 static_cast<sf_count_t>(length_ - position_));
  if (wanted <= 0) return 0;
  const sf_count_t count = handle_->read(samples.data(), wanted);
  if (count <= 0) {
    const std::string reason = handle_->reason();
    throw KBError("The audio file " + url_.path() + " cannot be read after frame " + std::to_string(position_) +
                  " of " + std::to_string(length_) + ": " + ending(reason));
  }
  framesDecoded += count;
  const auto end = samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * channels);
  if (const auto found =
          std::find_if(samples.begin(), end, [](float sample) { return !(std::abs(sample) <= largestSample); });
      found != end) {
    const std::int64_t frame = position_ + (found - samples.begin()) / static_cast<std::ptrdiff_t>(channels);
    const std::string time =
        format_.sampleRate > 0
            ? ", " + secondsText(static_cast<double>(frame) / format_.sampleRate) + " s from its start"
            : "";
    if (!std::isfinite(*found))
      throw KBError("The audio file " + url_.path() + " holds a sample that is not a finite number in frame " +
                    std::to_string(frame) + time + ".");
    throw KBError("The audio file " + url_.path() + " holds a sample of " + numberText(*found) + " in frame " +
                  std::to_string(frame) + time + ", which is no sound: samples lie from -1 to 1, and none beyond " +
                  numberText(largestSample) + " is read.");
  }
  position_ += count;
  return static_cast<std::size_t>(count);
}

std::int64_t MXAudioFile::decodedFrameCount() { return framesDecoded; }

}  // namespace quenfold
