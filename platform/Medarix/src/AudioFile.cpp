#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>
#include <unistd.h>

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
/// writer for ever, is refused with the platform's own reason. A file that is there but cannot be opened, for its
/// permissions or for a limit on open files, is refused with the system's reason, which tells the user what to mend.
kembrik::InputFile inputFile(const std::string& path) {
  try {
    return kembrik::InputFile(path);
  } catch (const KBError& error) {
    if (error.domain() != KBSystemErrorDomain) throw;
    const int code = static_cast<int>(error.code());
    if (code == ENOENT || code == ENOTDIR)
      throw KBError("The audio file " + path + " does not exist or cannot be read.");
    throw KBError("The audio file " + path + " cannot be read: " + std::generic_category().message(code) + ".");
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

/// What the start of a file tells of MPEG audio in it.
struct MpegOpening {
  bool isMpeg = false;       // a frame's sync word and a layer, after any ID3 tags, as libsndfile tells MPEG audio
  bool tellsFrames = false;  // its first frame is a header that tells the frames of the stream
};

/// Whether the frame at the start of `bytes`, of which `count` were read, is a header that tells the frames of the
/// stream: its magic stands after the side information of a frame of its version and channels, or, for the other
/// kind of header, after 32 bytes of it.
bool tellsFrames(const unsigned char* bytes, std::size_t count) {
  const bool isFirstVersion = (bytes[1] >> 3 & 0x03) == 0x03, isMono = (bytes[3] >> 6) == 0x03;
  const std::size_t sideInformation = isFirstVersion ? (isMono ? 17 : 32) : (isMono ? 9 : 17);
  const auto magicAt = [&](std::size_t offset, std::string_view magic) {
    return offset + magic.size() <= count &&
           std::string_view(reinterpret_cast<const char*>(bytes) + offset, magic.size()) == magic;
  };
  return magicAt(4 + sideInformation, "Xing") || magicAt(4 + sideInformation, "Info") || magicAt(4 + 32, "VBRI");
}

/// Whether `input` holds MPEG audio, and whether its first frame tells the frames of its stream.
MpegOpening mpegOpening(const kembrik::InputFile& input) {
  constexpr std::uint64_t tagHeader = 10, mostTags = 8, frameStart = 48;
  std::uint64_t offset = 0;
  unsigned char bytes[frameStart];
  for (std::uint64_t tag = 0; tag <= mostTags && offset <= input.size() && input.size() - offset >= 2; ++tag) {
    const auto count = static_cast<std::size_t>(std::min(frameStart, input.size() - offset));
    input.read(offset, reinterpret_cast<char*>(bytes), count);
    if (count < tagHeader || std::string_view(reinterpret_cast<const char*>(bytes), 3) != "ID3") {
      const bool isMpeg = bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0;
      return {isMpeg, isMpeg && count >= 4 && tellsFrames(bytes, count)};
    }
    // The size of a tag is told seven bits a byte, and a footer, if the flags say so, adds as much as the header.
    std::uint64_t size = 0;
    for (std::size_t index = 6; index < tagHeader; ++index) size = size << 7 | (bytes[index] & 0x7F);
    offset += tagHeader + size + ((bytes[5] & 0x10) != 0 ? tagHeader : 0);
  }
  return {};
}

/// What fails in reading `input` where libsndfile has come to, which it does not tell: the bytes around there are read
/// again, and "reading the file failed", with the system's reason, is said if that fails. Empty if it does not.
/// libsndfile reads through a copy of the descriptor, which moves on the offset that they share.
std::string readFailureIn(const kembrik::InputFile& input) {
  constexpr std::uint64_t around = std::uint64_t{1} << 16;
  const off_t offset = ::lseek(input.descriptor(), 0, SEEK_CUR);
  const std::uint64_t reached = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
  const std::uint64_t start = reached > around ? reached - around : 0;
  const std::uint64_t end = std::min(input.size(), reached + around);
  if (start >= end) return "";
  std::vector<char> bytes(static_cast<std::size_t>(end - start));
  try {
    input.read(start, bytes.data(), bytes.size());
  } catch (const KBError& error) {
    if (error.domain() == KBSystemErrorDomain)
      return std::string("reading the file failed: ") + std::strerror(static_cast<int>(error.code()));
  }
  return "";
}

/// The reason that libmpg123 gives for its last failure.
std::string mpegReason(mpg123_handle* mpeg) {
  const char* reason = mpg123_strerror(mpeg);
  return reason != nullptr ? reason : "the MPEG audio cannot be decoded";
}

/// libmpg123 on an open file, set as libsndfile sets it but quiet, where libsndfile would leave it to print its notes
/// about the file on standard error. It reads through this object, which takes up a read that a signal interrupts,
/// where the decoder's own reader would give up, and keeps the error of one that fails. The file must outlive it.
class MpegStream {
 public:
  /// Opens the stream at the start of `input`, or throws why it cannot, naming `path`.
  MpegStream(const kembrik::InputFile& input, const std::string& path) : input_(input), path_(path) {
    int error = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &error));
    if (handle_ == nullptr)
      throw KBError("The audio file " + path + " cannot be opened: " + ending(mpg123_plain_strerror(error)));
    mpg123_param(get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN | MPG123_QUIET,
                 0);
    if (mpg123_replace_reader_handle(get(), &readFor, &seekFor, nullptr) != MPG123_OK ||
        mpg123_open_handle(get(), this) != MPG123_OK)
      refuse();
  }
  MpegStream(const MpegStream&) = delete;
  MpegStream& operator=(const MpegStream&) = delete;

  [[nodiscard]] mpg123_handle* get() const { return handle_.get(); }

  /// Whether a read of the file has failed.
  [[nodiscard]] bool readFailed() const { return readError_ != 0; }

  /// Why the last call of libmpg123 failed: the read of the file that failed, if one did.
  [[nodiscard]] std::string failure() const {
    return readFailed() ? std::string("reading the file failed: ") + std::strerror(readError_) : mpegReason(get());
  }

  /// Throws why the opening failed.
  [[noreturn]] void refuse() const {
    throw KBError("The audio file " + path_ + " cannot be opened: " + ending(failure()));
  }

 private:
  /// Reads for libmpg123 as `read` does, from where it has come to.
  static mpg123_ssize_t readFor(void* stream, void* destination, std::size_t count) {
    auto& self = *static_cast<MpegStream*>(stream);
    for (;;) {
      const ssize_t got = ::pread(self.input_.descriptor(), destination, count, static_cast<off_t>(self.offset_));
      if (got >= 0) {
        self.offset_ += static_cast<std::uint64_t>(got);
        return got;
      }
      if (errno != EINTR) {
        self.readError_ = errno;
        return -1;
      }
    }
  }

  /// Moves where libmpg123 reads next, as `lseek` does.
  static off_t seekFor(void* stream, off_t offset, int whence) {
    auto& self = *static_cast<MpegStream*>(stream);
    const auto base = static_cast<off_t>(whence == SEEK_END   ? self.input_.size()
                                         : whence == SEEK_CUR ? self.offset_
                                                              : 0);
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset < -base) {
      errno = EINVAL;
      return -1;
    }
    self.offset_ = static_cast<std::uint64_t>(base + offset);
    return base + offset;
  }

  const kembrik::InputFile& input_;
  std::string path_;
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle_{nullptr, &mpg123_delete};
  std::uint64_t offset_ = 0;  // where libmpg123 reads next
  int readError_ = 0;         // the error of the last read that failed, if one did
};

/// The frames of the MPEG audio in `input` as libmpg123 counts them to the end of its stream, without decoding them.
/// The count is made apart from the stream that is decoded, which it would change: libmpg123 decodes a stream that it
/// has counted from its start afresh. Only for a stream without a header that tells its frames, as the count leaves
/// in the encoder's delay and padding that such a header gives and the decoder leaves out.
sf_count_t countedFrames(const kembrik::InputFile& input, const std::string& path) {
  const MpegStream counted(input, path);
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_scan(counted.get()) != MPG123_OK ||
      mpg123_getformat(counted.get(), &rate, &channels, &encoding) != MPG123_OK)
    counted.refuse();
  const off_t length = mpg123_length(counted.get());
  return length == MPG123_ERR ? SF_COUNT_MAX : static_cast<sf_count_t>(length);
}

}  // namespace

/// The decoder of an open file, which reads through the descriptor of a file that the platform has opened and checked,
/// never by the path: libsndfile, or for MPEG audio libmpg123 itself.
struct MXAudioFile::Handle {
  kembrik::InputFile input;
  SF_INFO info{};
  SNDFILE* file = nullptr;
  std::unique_ptr<MpegStream> mpeg;
  std::string mpegFailure;  // why the last read of MPEG audio failed, if it did

  explicit Handle(const std::string& path) : input(inputFile(path)) {
    if (const MpegOpening opening = mpegOpening(input); opening.isMpeg) {
      openMpeg(path, opening.tellsFrames);
      return;
    }
    file = sf_open_fd(descriptorFor(input), SFM_READ, &info, SF_TRUE);
    // libsndfile keeps the reason for a failed opening where other threads may overwrite it, so the commonest, a file
    // that cannot be opened at all, has been told by the platform before; and it takes a read that fails for a format
    // that it does not know.
    if (file == nullptr) {
      const std::string failure = readFailureIn(input);
      throw KBError("The audio file " + path +
                    " cannot be opened: " + ending(failure.empty() ? sf_strerror(nullptr) : failure));
    }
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
    const int result = mpg123_read(mpeg->get(), samples, static_cast<std::size_t>(frames) * frameSize, &done);
    if (done > 0) return static_cast<sf_count_t>(done / frameSize);
    // A stream that stops within a frame, as a file cut short does, fails to read: that is its end. A read of the
    // file that fails is not, though libmpg123 may take it for one.
    if (!mpeg->readFailed() &&
        (result == MPG123_OK || result == MPG123_DONE || mpg123_errcode(mpeg->get()) == MPG123_ERR_READER))
      return 0;
    mpegFailure = mpeg->failure();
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
    if (code != SF_ERR_NO_ERROR && code != SF_ERR_SYSTEM) return sf_error_number(code);
    const std::string failure = readFailureIn(input);
    return !failure.empty() ? failure : code != SF_ERR_NO_ERROR ? sf_error_number(code) : "it ends early";
  }

 private:
  /// Opens MPEG audio, whose length is the one that its header tells or, where it has none, the frames of its stream,
  /// counted. libmpg123, told no more, estimates the length of a stream without a header from the size of the file,
  /// which the bitrate of its first frames, and tags, can put far off.
  void openMpeg(const std::string& path, bool tellsFrames) {
    const sf_count_t counted = tellsFrames ? 0 : countedFrames(input, path);
    mpeg = std::make_unique<MpegStream>(input, path);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mpeg->get(), &rate, &channels, &encoding) != MPG123_OK) mpeg->refuse();
    mpg123_format_none(mpeg->get());
    if (mpg123_format(mpeg->get(), rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK) mpeg->refuse();
    info.samplerate = static_cast<int>(rate);
    info.channels = channels;
    const off_t told = mpg123_length(mpeg->get());
    info.frames = !tellsFrames ? counted : told == MPG123_ERR ? SF_COUNT_MAX : static_cast<sf_count_t>(told);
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
