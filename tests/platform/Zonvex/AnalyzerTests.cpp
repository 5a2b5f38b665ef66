/*
 * Runs the audio file analyzer on sound files that the tests write into temporary folders. A
 * feature print request is added together with a collector, and analysing the file then fills the
 * collector with results and errors. Most tests read the start times or the numbers of these
 * results. The others make the analysis fail, through a file cut short, a lack of memory or
 * settings it must refuse, and check what is reported.
 */
#include <filesystem>
#include <thread>

#include <Inferra/SoundClassifier.hpp>
#include <Kembrik/Synchronization.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include "Support/Child.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/SoundFiles.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using namespace testing;

struct Analysis {
  bool didReachEnd;
  std::shared_ptr<ZVResultsCollector> collector;
};

// The overlap has to be set before the request is added, because `addRequest` is where a bad one
// is refused. The collector is shared, so it outlives the analyzer that filled it.
Analysis analysed(const URL& file, float overlapFactor = 0.5F) {
  ZVAudioFileAnalyzer analyzer(file);
  auto request = std::make_shared<ZVCreateFeaturePrintRequest>();
  request->setOverlapFactor(overlapFactor);
  auto collector = std::make_shared<ZVResultsCollector>();
  analyzer.addRequest(request, collector);
  return {analyzer.analyze(), collector};
}

std::vector<double> startsOf(const Analysis& analysis) {
  std::vector<double> starts;
  for (const auto& result : analysis.collector->results()) starts.push_back(result->timeRange().start);
  return starts;
}

TEST(AudioFileAnalyzer, CutsWindowsOf975MillisecondsAtAnyRate) {
  const test::TemporaryFolder folder;
  struct Case {
    int rate;
    std::int64_t frames;
    float overlap;
    std::vector<double> starts;
  };
  // Windows start 975 ms * (1 - overlap) apart, and only whole windows count. In 2 s the last
  // start can be 1.025 s: an overlap of 0.5 gives steps of 0.4875 s and ends at 0.975 s, as 1.4625
  // s would be too late. At 44100 Hz a window takes 42997.5 frames, so 42998 are just enough.
  for (const auto& [rate, frames, overlap, starts] : {
           Case{16000, 15600, 0.5F, {0}},            // exactly one window
           {44100, 42998, 0.5F, {0}},                // just over 975 ms
           {16000, 15599, 0.5F, {}},                 // just too short
           {8000, 16000, 0.5F, {0, 0.4875, 0.975}},  // 2 s, half overlapping
           {8000, 16000, 0.0F, {0, 0.975}},          // 2 s, side by side
           {48000, 96000, 0.75F, {0, 0.24375, 0.4875, 0.73125, 0.975}},
       }) {
    const std::string file = test::writeSound(folder / (std::to_string(rate) + ".wav"), test::noise(frames, 1), rate);
    const Analysis analysis = analysed(file, overlap);
    EXPECT_TRUE(analysis.didReachEnd);
    // `Pointwise` also requires equal lengths, so a window too many or too few fails.
    EXPECT_THAT(startsOf(analysis), Pointwise(DoubleNear(1e-9), starts)) << rate << " Hz, " << frames << " frames";
  }
}

TEST(AudioFileAnalyzer, MixesChannelsAndResamplesToTheSameFeaturePrint) {
  const test::TemporaryFolder folder;
  const auto printOf = [](const Analysis& analysis) {
    // The cast throws if the result is of another type, and `at(0)` throws if there is none, so
    // neither passes unnoticed.
    const auto& print = dynamic_cast<const ZVFeaturePrint&>(*analysis.collector->results().at(0));
    std::vector<double> numbers;
    for (std::int64_t index = 0; index < print.featureVector().count(); ++index)
      numbers.push_back(print.featureVector()[index]);
    return numbers;
  };
  const std::vector<double> native =
      printOf(analysed(test::writeSound(folder / "16k.wav", test::tone(700, 16000, 16000), 16000)));
  std::vector<float> stereo;
  // The channels average to the original sample, (0.5 + 1.5) / 2 = 1, while either one alone would
  // be too quiet or too loud.
  for (const float sample : test::tone(700, 44100, 44100)) stereo.insert(stereo.end(), {sample * 0.5F, sample * 1.5F});
  const std::vector<double> resampled = printOf(analysed(test::writeSound(folder / "44k.flac", stereo, 44100, 2)));
  ASSERT_EQ(native.size(), inferra::SoundFeatures::count());
  ASSERT_EQ(resampled.size(), native.size());
  // The measure is relative: the summed differences may be at most 2% of the summed sizes of the
  // native numbers.
  double difference = 0, size = 0;
  for (std::size_t index = 0; index < native.size(); ++index) {
    difference += std::abs(native[index] - resampled[index]);
    size += std::abs(native[index]);
  }
  EXPECT_LT(difference / size, 0.02);
}

TEST(AudioFileAnalyzer, GivesNoFeaturePrintForDigitalSilence) {
  const test::TemporaryFolder folder;
  std::vector<float> padded = test::tone(300, 15600, 16000);
  // The tone fills exactly the first window and zeros fill the next two. Without overlap no window
  // holds a bit of both, so only the start at 0 remains.
  padded.resize(3 * 15600, 0);
  EXPECT_THAT(startsOf(analysed(test::writeSound(folder / "padded.wav", padded, 16000), 0)), ElementsAre(0));

  // Channels that cancel out are silent too.
  std::vector<float> opposed;
  for (const float sample : test::tone(300, 16000, 16000)) opposed.insert(opposed.end(), {sample, -sample});
  EXPECT_THAT(startsOf(analysed(test::writeSound(folder / "opposed.wav", opposed, 16000, 2))), IsEmpty());
}

TEST(AudioFileAnalyzer, ReportsAFileThatFailsMidwayAndCallsBackOnItsOwnThread) {
  const test::TemporaryFolder folder;
  const std::string path = test::writeSound(folder / "cut.flac", test::noise(16000 * 6, 2), 16000);
  // The start of the file stays whole, so it opens as usual and fails only after some windows have
  // been analysed.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

  ZVAudioFileAnalyzer analyzer(path);
  auto collector = std::make_shared<ZVResultsCollector>();
  analyzer.addRequest(std::make_shared<ZVCreateFeaturePrintRequest>(), collector);
  KBSemaphore finished(0);
  std::optional<bool> didReachEnd;
  std::thread::id caller = std::this_thread::get_id(), handler;
  // The handler runs on another thread and writes to locals of this one. It signals last, and the
  // test waits before it reads them; otherwise the reads would race with the writes, or the locals
  // could be gone.
  analyzer.analyzeWithCompletionHandler([&](bool flag) {
    didReachEnd = flag;
    handler = std::this_thread::get_id();
    finished.signal();
  });
  finished.wait();
  EXPECT_EQ(didReachEnd, false);
  EXPECT_NE(handler, caller);
  EXPECT_THAT(collector->results(), Not(IsEmpty()));
  // This must stop the test on failure, as the next line reads the first error.
  ASSERT_EQ(collector->errors().size(), 1);
  EXPECT_THAT(collector->errors()[0].what(), AllOf(HasSubstr(path), HasSubstr("cannot be read after frame")));
}

TEST(AudioFileAnalyzer, SaysThatMemoryRanOutWhereTheAddressSpaceLeavesTheResamplerNoRoom) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  const test::TemporaryFolder folder;
  // The resampler crashes where it cannot map its buffers, which take about half a megabyte; the child's status tells.
  for (const int rate : {8000, 44100}) {
    const std::string path = test::writeSound(folder / "tone.wav", test::tone(440, 2 * rate, rate), rate);
    // The room grows from none to 1 MB in steps of 64 kB, so that memory can run out at different
    // points of the analysis.
    for (std::size_t room = 0; room <= (std::size_t{1} << 20); room += 64 << 10) {
      // A crash or a limited address space would take the whole test run along, so each attempt
      // has a process of its own.
      const auto status = test::statusOfChild([&] {
        ZVAudioFileAnalyzer analyzer(path);
        auto collector = std::make_shared<ZVResultsCollector>();
        analyzer.addRequest(std::make_shared<ZVCreateFeaturePrintRequest>(), collector);
        bool didReachEnd = true;
        {
          // The block keeps the shortage to the analysis itself. The analyzer is set up before it,
          // and the checks after it need memory for their copies and strings.
          const test::ShortOfMemory shortage(room);
          didReachEnd = analyzer.analyze();
        }
        const std::vector<KBError> errors = collector->errors();
        // Both outcomes are accepted, as long as they are reported consistently. Status 1 means
        // errors despite a full run, 2 a failure without exactly one error, and 3 a wrong message.
        if (didReachEnd) return errors.empty() ? 0 : 1;
        if (errors.size() != 1) return 2;
        return std::string(errors[0].what()).find("Memory ran out while " + path + " was analysed.") !=
                       std::string::npos
                   ? 0
                   : 3;
      });
      EXPECT_EQ(status, 0) << rate << " Hz, " << (room >> 10) << " kB of room";
    }
  }
}

TEST(AudioFileAnalyzer, RefusesWhatItCannotAnalyse) {
  const test::TemporaryFolder folder;
  EXPECT_THAT(test::messageOf([&] { return ZVAudioFileAnalyzer(folder.write("a.wav", "text")); }),
              HasSubstr("cannot be opened"));
  ZVAudioFileAnalyzer analyzer(test::writeSound(folder / "b.wav", test::noise(16000, 1), 16000));
  auto request = std::make_shared<ZVCreateFeaturePrintRequest>();
  // The factor must be at least 0 and below 1: at 1 the windows would not advance at all. NaN
  // fails every ordered comparison, so it needs a check that does not let it slip through.
  for (const float overlap : {-0.1F, 1.0F, std::nanf("")}) {
    request->setOverlapFactor(overlap);
    EXPECT_THAT(test::messageOf([&] {
                  analyzer.addRequest(request, std::make_shared<ZVResultsCollector>());
                  return 0;
                }),
                HasSubstr("overlap factor"))
        << overlap;
  }
  // A valid overlap is put back first, so that the type is the only thing left to refuse.
  request->setOverlapFactor(0.5F);
  request->setFeaturePrintType(2);
  EXPECT_THAT(test::messageOf([&] {
                analyzer.addRequest(request, std::make_shared<ZVResultsCollector>());
                return 0;
              }),
              HasSubstr("type 2"));
}

TEST(AudioFileAnalyzer, RefusesASampleRateThatNoRecordingHasWithItsFigure) {
  const test::TemporaryFolder folder;
  // At 1 Hz, 16 kB of sound would last more than two hours, and take as long to analyse.
  for (const int rate : {1, 999, 768001}) {
    const std::string path = test::writeSound(folder / "odd.wav", test::noise(8000, 1), rate);
    EXPECT_THAT(test::messageOf<KBError>([&] { return ZVAudioFileAnalyzer(path); }),
                AllOf(HasSubstr(path), HasSubstr("a sample rate of " + std::to_string(rate) + " Hz"),
                      HasSubstr("from 1000 Hz to 768000 Hz")));
  }
  for (const int rate : {1000, 768000})
    EXPECT_NO_THROW(ZVAudioFileAnalyzer(test::writeSound(folder / "real.wav", test::noise(8000, 1), rate))) << rate;
}

}  // namespace
}  // namespace quenfold
