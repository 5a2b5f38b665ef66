#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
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

/// The frames that `file`, open at its start, decodes to before it ends or fails. For a file whose header gives no
/// length, such as an Ogg file cut short before its last page.
sf_count_t decodedFrames(SNDFILE* file, int channels) {
  constexpr sf_count_t framesAtOnce = 4096;
  std::vector<float> samples(static_cast<std::size_t>(framesAtOnce) * static_cast<std::size_t>(channels));
  sf_count_t total = 0;
  while (const sf_count_t count = sf_readf_float(file, samples.data(), framesAtOnce)) {
    if (count < 0) break;
    total += count;
  }
  framesDecoded += total;
  return total;
}

/// The file at `path`, open for reading. What is not a regular file, such as a pipe, whose opening would wait for a
/// writer for ever, is refused with the platform's own reason.
kembrik::InputFile inputFile(const std::string& path) {
  try {
    return kembrik::InputFile(path);
  } catch (const KBError& error) {
    if (error.domain() == "org.quenfold.posix")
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

}  // namespace

/// libsndfile reads through the descriptor of a file that the platform has opened and checked, never by the path.
struct MXAudioFile::Handle {
  kembrik::InputFile input;
  SF_INFO info{};
  SNDFILE* file;

  explicit Handle(const std::string& path)
      : input(inputFile(path)), file(sf_open_fd(descriptorFor(input), SFM_READ, &info, SF_TRUE)) {
    // libsndfile keeps the reason for a failed opening where other threads may overwrite it, so the commonest, a file
    // that cannot be opened at all, has been told by the platform before.
    if (file == nullptr) throw KBError("The audio file " + path + " cannot be opened: " + ending(sf_strerror(nullptr)));
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { sf_close(file); }
};

MXAudioFile::MXAudioFile(const URL& url) : url_(url) {
  if (!url.isFileURL()) throw KBError("The audio file " + url.description() + " is not a local file.");
  handle_ = std::make_unique<Handle>(url.path());
  SNDFILE* const file = handle_->file;
  const SF_INFO info = handle_->info;
  if (info.samplerate < 0 || info.channels <= 0 || info.frames < 0) {
    throw KBError("The audio file " + url.path() + " gives a format that cannot be read.");
  }
  // Decoded samples come as floats in [-1, 1], and not clipped beyond.
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  format_ = {static_cast<double>(info.samplerate), info.channels};
  length_ = info.frames;
  if (info.frames == SF_COUNT_MAX) {
    // The length is unknown, so the file is decoded once to count its frames and then opened afresh at its start.
    length_ = decodedFrames(file, info.channels);
    if (length_ == 0) throw KBError("The audio file " + url.path() + " holds no audio that can be decoded.");
    handle_ = std::make_unique<Handle>(url.path());
    if (handle_->info.channels != info.channels || handle_->info.samplerate != info.samplerate)
      throw KBError("The audio file " + url.path() + " changed while it was read.");
    sf_command(handle_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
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
  const sf_count_t count = sf_readf_float(handle_->file, samples.data(), wanted);
  if (count <= 0) {
    const int code = sf_error(handle_->file);
    const std::string reason = code != SF_ERR_NO_ERROR ? sf_error_number(code) : "it ends early";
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
