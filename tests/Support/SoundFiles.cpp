/*
 * Computes test signals as float samples and writes them to sound files through libsndfile. Both
 * writers share one helper and differ only in the format they hand it; a file that cannot be
 * opened ends in an exception.
 */
#include "Support/SoundFiles.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <sndfile.h>

#include <Kembrik/Random.hpp>

namespace quenfold::test {

std::vector<float> tone(double frequency, std::int64_t frames, double rate, float amplitude) {
  std::vector<float> samples;
  // For example, 1000 Hz at a rate of 8000 reaches sin(pi / 2) at frame 2, so that sample equals
  // the amplitude.
  for (std::int64_t frame = 0; frame < frames; ++frame)
    samples.push_back(amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * frame / rate)));
  return samples;
}

std::vector<float> noise(std::int64_t frames, std::uint64_t seed, float amplitude) {
  kembrik::Random random(seed);
  std::vector<float> samples;
  // Values are drawn from -1 to 1 and then scaled, so the same seed with another amplitude gives
  // the same shape.
  for (std::int64_t frame = 0; frame < frames; ++frame)
    samples.push_back(amplitude * static_cast<float>(random.uniform(-1.0, 1.0)));
  return samples;
}

namespace {

std::string written(const std::string& path, const std::vector<float>& samples, int rate, int channels, int format) {
  SF_INFO info{.frames = 0, .samplerate = rate, .channels = channels, .format = format, .sections = 0, .seekable = 0};
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("Cannot write " + path + ": " + sf_strerror(nullptr));
  // The count is in frames, not samples: 8 samples in 2 channels are 4 frames.
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
  return path;
}

}  // namespace

std::string writeSound(const std::string& path, const std::vector<float>& samples, int rate, int channels) {
  // The extension is compared in its exact case. Any other, or a path without a period, gives a
  // WAV file.
  const std::string extension = path.substr(path.rfind('.') + 1);
  const int format = extension == "flac"   ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                     : extension == "ogg"  ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                     : extension == "mp3"  ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III
                     : extension == "aiff" ? SF_FORMAT_AIFF | SF_FORMAT_PCM_16
                                           : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  return written(path, samples, rate, channels, format);
}

std::string writeFloatSound(const std::string& path, const std::vector<float>& samples, int rate, int channels) {
  return written(path, samples, rate, channels, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

}  // namespace quenfold::test
