#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include <sndfile.h>

#include <Kembrik/Error.hpp>
#include <Medarix/AudioFile.hpp>

#include "Support/Fifo.hpp"
#include "Support/Outcomes.hpp"
#include "Support/SoundFiles.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using namespace testing;

std::vector<float> allOf(MXAudioFile& file) {
  std::vector<float> samples, chunk(1000 * file.fileFormat().channelCount);
  while (const std::size_t frames = file.read(chunk))
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * file.fileFormat().channelCount);
  return samples;
}

TEST(AudioFile, ReadsEveryFormatAtItsRateAndChannels) {
  const test::TemporaryFolder folder;
  struct Case {
    const char* name;
    int rate;
    int channels;
    double tolerance;  // Vorbis and MP3 are lossy
  };
  for (const auto& [name, rate, channels, tolerance] : {Case{"a.wav", 8000, 1, 1e-4},
                                                        {"b.flac", 44100, 2, 1e-4},
                                                        {"c.aiff", 22050, 1, 1e-4},
                                                        {"d.ogg", 48000, 2, 0.05},
                                                        {"e.mp3", 44100, 2, 0.05}}) {
    std::vector<float> samples = test::tone(440, 3000 * channels, rate);
    test::writeSound(folder / name, samples, rate, channels);
    MXAudioFile file(folder / name);
    EXPECT_EQ(file.fileFormat().sampleRate, rate) << name;
    EXPECT_EQ(file.fileFormat().channelCount, channels) << name;
    EXPECT_EQ(file.length(), 3000) << name;
    const std::vector<float> read = allOf(file);
    ASSERT_EQ(read.size(), samples.size()) << name;
    for (std::size_t index = 0; index < read.size(); ++index)
      ASSERT_NEAR(read[index], samples[index], tolerance) << name;
    EXPECT_EQ(file.framePosition(), 3000) << name;
  }
}

/// The length and samples of `path` as libsndfile decodes it by itself.
std::pair<std::int64_t, std::vector<float>> decodedByLibsndfile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {-1, {}};
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  std::vector<float> samples, chunk(1000 * static_cast<std::size_t>(info.channels));
  while (const sf_count_t frames = sf_readf_float(file, chunk.data(), 1000)) {
    if (frames < 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
  }
  sf_close(file);
  return {info.frames, samples};
}

TEST(AudioFile, DecodesMp3AsLibsndfileDoesButQuietly) {
  const test::TemporaryFolder folder;
  struct Case {
    int rate;
    int channels;
    std::int64_t frames;
    bool isTagged;  // behind an ID3 tag
  };
  for (const auto& [rate, channels, frames, isTagged] : {Case{8000, 1, 3000, false},
                                                         {16000, 1, 40000, false},
                                                         {22050, 2, 30000, true},
                                                         {44100, 2, 100000, false},
                                                         {48000, 1, 50000, true}}) {
    const std::string path = folder / ("sound" + std::to_string(rate) + ".mp3");
    test::writeSound(path, test::noise(frames * channels, static_cast<std::uint64_t>(rate), 0.4F), rate, channels);
    if (isTagged) {
      std::ifstream stream(path, std::ios::binary);
      const std::string contents{std::istreambuf_iterator<char>(stream), {}};
      stream.close();
      // An ID3 tag of version 2.3 of 300 bytes of padding, its size told seven bits a byte.
      const std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x02\x2C", 10) + std::string(300, '\0');
      std::ofstream(path, std::ios::binary) << tag << contents;
    }
    const auto [length, expected] = decodedByLibsndfile(path);
    testing::internal::CaptureStderr();
    MXAudioFile file(path);
    EXPECT_EQ(file.fileFormat().sampleRate, rate) << path;
    EXPECT_EQ(file.fileFormat().channelCount, channels) << path;
    EXPECT_EQ(file.length(), length) << path;
    EXPECT_EQ(allOf(file), expected) << path;  // bit for bit
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
  }
  // A file cut short, which the decoder would otherwise note on standard error, fails where it ends, and is told
  // only in the error.
  const std::string path = test::writeSound(folder / "cut.mp3", test::noise(16000 * 8, 7), 16000);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  testing::internal::CaptureStderr();
  MXAudioFile cut(path);
  EXPECT_THAT(test::messageOf<KBError>([&] { return allOf(cut); }),
              AllOf(HasSubstr(path), HasSubstr("cannot be read after frame"), EndsWith(": it ends early.")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioFile, NamesAFileThatCannotBeOpenedOrEndsEarly) {
  const test::TemporaryFolder folder;
  // Each message is one sentence, with one full stop, also where libsndfile's reason brings its own.
  const auto sentence = [](const auto&... parts) { return AllOf(parts..., EndsWith("."), Not(HasSubstr(".."))); };
  EXPECT_THAT(test::messageOf([&] { return MXAudioFile(folder / "none.wav"); }),
              sentence(HasSubstr(folder / "none.wav" + " does not exist")));
  EXPECT_THAT(test::messageOf([&] { return MXAudioFile(folder.write("text.wav", "no sound at all")); }),
              sentence(HasSubstr(folder / "text.wav" + " cannot be opened")));
  // A frame's sync word, and nothing that decodes after it.
  EXPECT_THAT(test::messageOf([&] { return MXAudioFile(folder.write("odd.mp3", "\xFF\xFB no sound at all")); }),
              sentence(HasSubstr(folder / "odd.mp3" + " cannot be opened")));

  const std::string path = test::writeSound(folder / "cut.flac", test::noise(40000, 1), 16000);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  MXAudioFile cut(path);
  EXPECT_THAT(test::messageOf([&] { return allOf(cut); }),
              sentence(HasSubstr(path), HasSubstr("cannot be read after frame"), HasSubstr("of 40000")));
}

TEST(AudioFile, AFileThatCannotBeOpenedLeavesTheFilesOfOtherThreadsOpen) {
  const test::TemporaryFolder folder;
  const std::string good = test::writeSound(folder / "good.wav", test::noise(2000, 1), 16000);
  const std::string text = folder.write("text.wav", "no sound at all");
  const std::jthread refused([&](std::stop_token stop) {
    while (!stop.stop_requested()) EXPECT_THROW(MXAudioFile{text}, KBError);
  });
  for (int round = 0; round < 3000; ++round) {
    MXAudioFile file(good);
    ASSERT_EQ(allOf(file).size(), 2000u) << "round " << round;
  }
}

TEST(AudioFile, RefusesAtOnceWhatIsNotARegularFile) {
  const test::TemporaryFolder folder;
  const test::Fifo fifo(folder / "odd.wav");
  std::filesystem::create_directory(folder / "folder.wav");
  for (const std::string& path : {fifo.path(), folder / "folder.wav"})
    EXPECT_THAT(test::messageOf<KBError>([&] { return MXAudioFile(path); }),
                AllOf(HasSubstr(path), HasSubstr("it is not a regular file")));
}

TEST(AudioFile, NamesTheFrameOfASampleThatIsNotAFiniteNumberOrFarTooLarge) {
  const test::TemporaryFolder folder;
  const std::string tooLarge = ", which is no sound: samples lie from -1 to 1, and none beyond 1e+12 is read.";
  struct Case {
    float sample;
    std::string reason;  // empty for a sample that is read
  };
  for (const auto& [sample, reason] :
       {Case{std::numeric_limits<float>::quiet_NaN(), "not a finite number in frame 20000, 1.25 s from its start."},
        {std::numeric_limits<float>::infinity(), "not a finite number in frame 20000, 1.25 s from its start."},
        {-std::numeric_limits<float>::infinity(), "not a finite number in frame 20000, 1.25 s from its start."},
        {1e18F, "a sample of 1e+18 in frame 20000, 1.25 s from its start" + tooLarge},
        {-2e12F, "a sample of -2e+12 in frame 20000, 1.25 s from its start" + tooLarge},
        {1e12F, ""},
        {-40.0F, ""}}) {
    std::vector<float> samples = test::tone(440, 2 * 30000, 16000);
    samples[2 * 20000 + 1] = sample;  // the second channel of frame 20000
    const std::string path = test::writeFloatSound(folder / "odd.wav", samples, 16000, 2);
    MXAudioFile file(path);
    if (reason.empty()) {
      EXPECT_EQ(allOf(file), samples) << sample;
      continue;
    }
    EXPECT_THAT(test::messageOf<KBError>([&] { return allOf(file); }),
                AllOf(StartsWith("The audio file " + path + " holds "), EndsWith(reason)))
        << sample;
  }
}

TEST(AudioFile, CountsTheFramesThatItDecodes) {
  const test::TemporaryFolder folder;
  const std::string path = test::writeSound(folder / "a.wav", test::noise(3000, 1), 16000);
  const std::int64_t before = MXAudioFile::decodedFrameCount();
  MXAudioFile file(path);
  EXPECT_EQ(MXAudioFile::decodedFrameCount(), before);  // opening reads the header only
  EXPECT_THAT(allOf(file), SizeIs(3000));
  EXPECT_EQ(MXAudioFile::decodedFrameCount(), before + 3000);
}

TEST(AudioFile, CountsTheFramesOfAnOggFileCutShortOfItsLastPage) {
  const test::TemporaryFolder folder;
  const std::string path = test::writeSound(folder / "cut.ogg", test::noise(48000, 1), 16000);
  const auto whole = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, whole / 2);
  MXAudioFile cut(path);
  EXPECT_GT(cut.length(), 4000);
  EXPECT_LT(cut.length(), 48000);
  EXPECT_EQ(std::ssize(allOf(cut)), cut.length());

  // Cut within its first page of audio, after the two of its headers, it holds no frame at all.
  std::ifstream stream(path, std::ios::binary);
  const std::string contents{std::istreambuf_iterator<char>(stream), {}};
  const std::size_t audio = contents.find("OggS", contents.find("OggS", 1) + 1);
  ASSERT_NE(audio, std::string::npos);
  std::filesystem::resize_file(path, audio + 100);
  EXPECT_THAT(test::messageOf([&] { return MXAudioFile(path); }),
              AllOf(HasSubstr(path), HasSubstr("holds no audio that can be decoded")));
}

}  // namespace
}  // namespace quenfold
