// Reads an audio file of any format to its end, and analyses its windows.
//
// Every input is opened and decoded, which is the reader's work and quick for a short input, and every input that can
// be read is analysed with a request that only checks where its windows fall. A feature print costs as much for a
// window of any file and depends only on the sound, not on how the file lays it out, so the prints are taken only of a
// sound that fills at most two windows, and of one such input in `printedInputs`, chosen by its bytes: the rest stay
// fast.

#include <cmath>
#include <functional>
#include <vector>

#include <Medarix/AudioFile.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {
namespace {

using inferra::SoundFeatures;

/// The most samples, over all channels, that an input is decoded to, and the most at 16 kHz that it is analysed to. A
/// file that claims to last long takes as long to decode and analyse as a real one: that is no fault.
constexpr std::int64_t decodedSamples = 1 << 20;
constexpr std::int64_t analysedSamples = 8 * static_cast<std::int64_t>(SoundFeatures::sampleRate);
constexpr std::size_t printedInputs = 128;
constexpr auto windowLength = static_cast<std::int64_t>(SoundFeatures::windowLength);

/// Notes where each window starts, and checks its length.
class WindowRequest final : public ZVRequest {
 public:
  [[nodiscard]] std::shared_ptr<const ZVResult> resultFor(std::span<const float> window,
                                                          ZVTimeRange timeRange) const override {
    require(window.size() == SoundFeatures::windowLength, "every window is as long");
    starts_->push_back(timeRange.start);
    return nullptr;
  }
  [[nodiscard]] const std::vector<double>& starts() const { return *starts_; }

 private:
  std::shared_ptr<std::vector<double>> starts_ = std::make_shared<std::vector<double>>();
};

/// Reads the whole file, in pieces of a size that the input chooses, and checks what each read gives.
void decode(MXAudioFile& file, std::size_t inputSize) {
  const auto channels = static_cast<std::size_t>(file.fileFormat().channelCount);
  const std::size_t framesOfRead = 1 + inputSize % 1021;
  std::vector<float> samples(framesOfRead * channels);
  std::int64_t total = 0;
  while (const std::size_t frames = file.read(samples)) {
    require(frames <= framesOfRead, "a read gives no more frames than fit");
    total += static_cast<std::int64_t>(frames);
    require(file.framePosition() == total, "the position counts the frames read");
  }
  require(total == file.length(), "a file that is read to its end gives as many frames as it says it holds");
}

}  // namespace

void run(std::string_view input) {
  const std::string path = fileWith(input);
  std::int64_t length = 0;
  try {
    MXAudioFile file(path);
    const auto [rate, channels] = file.fileFormat();
    if (static_cast<double>(file.length()) * static_cast<double>(channels) > decodedSamples) return;
    decode(file, input.size());
    if (!(rate > 0)) return;
    length = std::llround(static_cast<double>(file.length()) * SoundFeatures::sampleRate / rate);
    if (length > analysedSamples) return;
  } catch (const KBError&) {
    return;
  }
  try {
    ZVAudioFileAnalyzer analyzer(path);
    auto windows = std::make_shared<WindowRequest>();
    auto windowCollector = std::make_shared<ZVResultsCollector>();
    analyzer.addRequest(windows, windowCollector);
    const std::int64_t hop = std::llround(static_cast<double>(windowLength) * (1.0 - windows->overlapFactor()));
    auto collector = std::make_shared<ZVResultsCollector>();
    const bool prints = length <= windowLength + hop && std::hash<std::string_view>{}(input) % printedInputs == 0;
    if (prints) analyzer.addRequest(std::make_shared<ZVCreateFeaturePrintRequest>(), collector);
    const bool didReachEnd = analyzer.analyze();
    require(didReachEnd == windowCollector->errors().empty(), "an analysis fails exactly when it reports an error");
    require(!prints || didReachEnd == collector->errors().empty(), "every request is told of a failure");

    // An analysis that reaches the end has cut or padded the sound to the file's length at 16 kHz.
    const std::int64_t count = length < windowLength ? 0 : (length - windowLength) / hop + 1;
    if (didReachEnd) require(std::ssize(windows->starts()) == count, "the windows fill the file's length");
    for (std::size_t index = 0; index < windows->starts().size(); ++index)
      require(windows->starts()[index] ==
                  static_cast<double>(static_cast<std::int64_t>(index) * hop) / SoundFeatures::sampleRate,
              "each window starts a hop after the one before");

    for (const auto& result : collector->results()) {
      const VxMultiArray& print = dynamic_cast<const ZVFeaturePrint&>(*result).featureVector();
      require(print.count() == static_cast<std::int64_t>(SoundFeatures::count()), "every feature print is as long");
      for (std::int64_t index = 0; index < print.count(); ++index)
        require(std::isfinite(print[index]), "a feature print is finite");
    }
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
