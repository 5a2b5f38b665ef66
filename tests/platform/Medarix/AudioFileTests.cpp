#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <Kembrik/Error.hpp>
#include <Medarix/AudioFile.hpp>

#include "Support/Child.hpp"
#include "Support/FailingReads.hpp"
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

/// Writes an MP3 file of `samples` at a constant or a variable bitrate, with no header that tells the frames of its
/// stream, so that the decoder is left to estimate its length from its size. libsndfile writes none at a constant
/// bitrate, and at a variable one the magic of the header in the first frame is blanked, which makes that frame one
/// of silence, as an encoder with the header off writes. `tagBytes` of an ID3 tag of version 2.3 go before the
/// stream, as large tags of pictures do.
std::string writeHeaderlessMp3(const std::string& path, const std::vector<float>& samples, int rate, int channels,
                               bool isVariable, std::uint32_t tagBytes) {
  SF_INFO info{.frames = 0,
               .samplerate = rate,
               .channels = channels,
               .format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
               .sections = 0,
               .seekable = 0};
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  int mode = isVariable ? SF_BITRATE_MODE_VARIABLE : SF_BITRATE_MODE_CONSTANT;
  sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  EXPECT_EQ(sf_error(file), SF_ERR_NO_ERROR) << sf_strerror(file);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
  sf_close(file);

  std::ifstream stream(path, std::ios::binary);
  std::string contents{std::istreambuf_iterator<char>(stream), {}};
  stream.close();
  const std::size_t magic = std::min(contents.find("Xing"), contents.find("Info"));
  EXPECT_TRUE(!isVariable || magic < 64) << path << " has no header to blank";
  if (magic < 64) contents.replace(magic, 4, 4, '\0');
  std::string tag("ID3\x03\x00\x00", 6);
  for (const int shift : {21, 14, 7, 0}) tag += static_cast<char>(tagBytes >> shift & 0x7F);
  std::ofstream(path, std::ios::binary) << (tagBytes > 0 ? tag + std::string(tagBytes, '\0') : "") << contents;
  return path;
}

/// The root of the mean square of `count` samples from `start` on.
double loudness(const std::vector<float>& samples, std::size_t start, std::size_t count) {
  double sum = 0;
  for (std::size_t index = start; index < start + count; ++index) sum += double(samples[index]) * samples[index];
  return std::sqrt(sum / double(count));
}

TEST(AudioFile, ReadsAnMp3FileWithoutAHeaderToTheEndOfItsStream) {
  const test::TemporaryFolder folder;
  struct Case {
    int rate;
    int channels;
    double seconds;  // the first 40% of which are a quiet tone, and the rest loud noise
    bool isVariable;
    std::uint32_t tagBytes;
  };
  for (const auto& [rate, channels, seconds, isVariable, tagBytes] : {Case{16000, 1, 10, true, 0},
                                                                      {48000, 1, 2, true, 0},
                                                                      {44100, 2, 3, true, 0},
                                                                      {22050, 1, 5, false, 200000},
                                                                      {44100, 2, 3, false, 300}}) {
    const auto frames = static_cast<std::int64_t>(seconds * rate);
    std::vector<float> samples = test::tone(440, frames * 2 / 5 * channels, rate * channels, 0.05F);
    const std::vector<float> loud = test::noise((frames - frames * 2 / 5) * channels, 3, 0.5F);
    samples.insert(samples.end(), loud.begin(), loud.end());
    const std::string path = folder / ("sound" + std::to_string(rate) + ".mp3");
    writeHeaderlessMp3(path, samples, rate, channels, isVariable, tagBytes);

    MXAudioFile file(path);
    const std::string name = path + (isVariable ? " at a variable bitrate" : " at a constant bitrate");
    // Without the header, the encoder's delay and padding are decoded too: a frame or two of silence.
    EXPECT_GE(file.length(), frames) << name;
    EXPECT_LE(file.length(), frames + 3 * 1152) << name;
    const std::vector<float> read = allOf(file);
    ASSERT_EQ(std::ssize(read), file.length() * channels) << name;
    // Its last tenth of a second is the noise.
    const auto tenth = static_cast<std::size_t>(rate / 10 * channels);
    EXPECT_GT(loudness(read, read.size() - 2 * tenth - 3 * 1152 * channels, tenth), 0.2) << name;
  }
  // A stream that was cut within a frame, and saved, is read quietly to where it ends.
  const std::string path = writeHeaderlessMp3(folder / "cut.mp3", test::noise(16000 * 4, 7), 16000, 1, true, 0);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 1);
  testing::internal::CaptureStderr();
  MXAudioFile cut(path);
  EXPECT_GT(cut.length(), 16000);
  EXPECT_LT(cut.length(), 16000 * 3);
  EXPECT_EQ(std::ssize(allOf(cut)), cut.length());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

/// What comes of reading `path` whole in a child process whose reads of it go wrong with `error`, from the start or
/// from after it is opened: "read as it is" where its samples are `expected`, or the error's message. Empty where the
/// system cannot make reads go wrong.
std::string readWhereReadsFail(const test::TemporaryFolder& folder, const std::string& path, int error,
                               bool failsAfterOpening, const std::vector<float>& expected) {
  const std::string outcome = folder / "outcome.txt";
  std::filesystem::remove(outcome);
  const std::optional<int> status = test::statusOfChild([&] {
    if (!test::watchReadsOfNextFile()) return 2;
    std::string said;
    try {
      // The first read, of the file's opening bytes, that tells an MPEG stream from others, goes well.
      if (!failsAfterOpening) test::failWatchedReads(error, 1);
      MXAudioFile file(path);
      if (failsAfterOpening) test::failWatchedReads(error);
      said = allOf(file) == expected ? "read as it is" : "read otherwise";
    } catch (const std::exception& failure) {
      said = failure.what();
    }
    std::ofstream(outcome) << said;
    return 0;
  });
  if (status != 0) return status == 2 ? "" : "the child failed";
  std::ifstream stream(outcome);
  return {std::istreambuf_iterator<char>(stream), {}};
}

TEST(AudioFile, ReadsOnWhereASignalInterruptsAReadAndSaysWhichReadFailed) {
  const test::TemporaryFolder folder;
  const std::vector<float> sound = test::noise(16000 * 3, 5);
  const std::string headed = test::writeSound(folder / "headed.mp3", sound, 16000);
  const std::string headless = writeHeaderlessMp3(folder / "headless.mp3", sound, 16000, 1, true, 0);
  const std::string wave = test::writeSound(folder / "wave.wav", sound, 16000);
  const std::string failed = ": reading the file failed: Input/output error.";
  struct Case {
    std::string path;
    int error;
    bool failsAfterOpening;
    Matcher<std::string> outcome;
  };
  for (const auto& [path, error, failsAfterOpening, outcome] : {
           Case{headed, EINTR, false, Eq("read as it is")},
           {headless, EINTR, false, Eq("read as it is")},
           {wave, EINTR, false, Eq("read as it is")},
           {headed, EIO, false, Eq("The audio file " + headed + " cannot be opened" + failed)},
           {headless, EIO, false, Eq("The audio file " + headless + " cannot be opened" + failed)},
           {wave, EIO, false, Eq("The audio file " + wave + " cannot be opened" + failed)},
           {headed, EIO, true,
            ContainsRegex("^The audio file " + headed + " cannot be read after frame [0-9]+ of [0-9]+" + failed + "$")},
           {wave, EIO, true,
            ContainsRegex("^The audio file " + wave + " cannot be read after frame [0-9]+ of 48000" + failed + "$")},
       }) {
    std::vector<float> expected;
    {
      MXAudioFile file(path);
      expected = allOf(file);
    }
    const std::string said = readWhereReadsFail(folder, path, error, failsAfterOpening, expected);
    if (said.empty()) GTEST_SKIP() << "This system cannot make reads fail.";
    EXPECT_THAT(said, outcome) << path << " with " << std::strerror(error)
                               << (failsAfterOpening ? " after opening" : " from the start");
  }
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

TEST(AudioFile, SaysWhyAFileThatIsThereCannotBeOpened) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "The sanitizers' own checks of memory need free descriptors, and end the process without them.";
#endif
  const test::TemporaryFolder folder;
  const std::string good = test::writeSound(folder / "good.wav", test::noise(2000, 1), 16000);
  const std::string expected = "The audio file " + good + " cannot be read: Too many open files.";
  // In a child, whose limit on open files then leaves no descriptor free.
  const std::optional<int> status = test::statusOfChild([&] {
    const int free = dup(STDERR_FILENO);
    close(free);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(free);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    try {
      MXAudioFile file(good);
    } catch (const KBError& error) {
      if (error.what() == expected) return 0;
      std::cerr << error.what() << '\n';
    }
    return 1;
  });
  EXPECT_EQ(status, 0) << expected;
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
