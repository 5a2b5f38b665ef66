#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include <Kembrik/URL.hpp>

namespace quenfold {

/// How the frames of an audio file are laid out: a rate and a number of channels.
struct MXAudioFormat {
  double sampleRate = 0;          ///< Frames a second.
  std::int64_t channelCount = 0;  ///< Samples in each frame.
};

/// An audio file, open for reading from the start to the end: WAV, AIFF, FLAC, Ogg Vorbis or Opus, MP3, and the other
/// formats that libsndfile reads, at any rate and with any number of channels.
///
///     MXAudioFile file("bark.flac");
///     std::vector<float> frames(4096 * file.fileFormat().channelCount);
///     while (const std::size_t count = file.read(frames)) use(std::span(frames).first(count * channels));
///
/// The file is never held whole. One thread at a time may use an audio file; any number may use others.
/// Whatever fails throws a `KBError` that names the file.
class MXAudioFile {
 public:
  /// The largest size of a sample that is read. Sound lies from -1 to 1, and a file of floats may go beyond, as a mix
  /// that clips does; but a sample a million million times louder is no sound, and would overflow the powers of its
  /// spectrum.
  static constexpr float largestSample = 1e12F;

  /// Opens the file for reading. A file that cannot be opened, is not a regular file (a pipe, whose opening would wait
  /// for a writer, say), or holds no audio that can be decoded, is an error that says why.
  explicit MXAudioFile(const URL& url);
  /// Moving hands over the open file; the file moved from may only be destroyed or assigned to.
  MXAudioFile(MXAudioFile&&) noexcept;
  /// As the move constructor; the file that was open here is closed.
  MXAudioFile& operator=(MXAudioFile&&) noexcept;
  /// Closes the file.
  ~MXAudioFile();

  /// The file that is read.
  [[nodiscard]] const URL& url() const { return url_; }
  /// The rate and channels of its frames.
  [[nodiscard]] const MXAudioFormat& fileFormat() const { return format_; }
  /// How many frames the file holds: as its header says, or, where it tells none (as MPEG audio often does not), as
  /// many as its stream holds to its end, never an estimate.
  [[nodiscard]] std::int64_t length() const { return length_; }
  /// How many frames have been read.
  [[nodiscard]] std::int64_t framePosition() const { return position_; }

  /// Reads the next frames into `samples`, interleaved, as numbers from -1 to 1: as many whole frames as fit, or as
  /// remain. Returns the number of frames, which is 0 only at the end. A file that ends before its `length`, whose
  /// data cannot be decoded or read, or that holds a sample that is not a finite number or is larger than
  /// `largestSample`, is an error that names the frame, and the read that failed.
  std::size_t read(std::span<float> samples);

  /// How many frames the audio files of the process have decoded so far, from any thread: a measure of how often
  /// files are read.
  [[nodiscard]] static std::int64_t decodedFrameCount();

 private:
  struct Handle;

  URL url_;
  std::unique_ptr<Handle> handle_;
  MXAudioFormat format_;
  std::int64_t length_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace quenfold
