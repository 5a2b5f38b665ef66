#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenfold::test {

/// A sine of `frequency` Hz lasting `frames` frames at `rate`.
[[nodiscard]] std::vector<float> tone(double frequency, std::int64_t frames, double rate, float amplitude = 0.5F);

/// White noise of `frames` frames, the same for the same seed.
[[nodiscard]] std::vector<float> noise(std::int64_t frames, std::uint64_t seed, float amplitude = 0.3F);

/// Writes interleaved `samples` of `channels` channels at `rate` as 16-bit sound, in the format that the extension of
/// `path` names (WAV, AIFF, FLAC, Ogg or MP3), and returns `path`.
std::string writeSound(const std::string& path, const std::vector<float>& samples, int rate, int channels = 1);

/// Writes interleaved `samples` as a WAV file of 32-bit floats, which keeps every value as it is (one that is not a
/// number included), and returns `path`.
std::string writeFloatSound(const std::string& path, const std::vector<float>& samples, int rate, int channels = 1);

}  // namespace quenfold::test
