// Reads an audio file of any format, and takes the feature prints of its windows.

#include <cmath>

#include <Medarix/AudioFile.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  const std::string path = fileWith(input);
  try {
    const MXAudioFile file(path);
    // A file that claims to last long takes as long to analyse as a real one: that is no fault.
    if (file.fileFormat().sampleRate > 0 && file.length() / file.fileFormat().sampleRate > 30) return;
  } catch (const KBError&) {
    return;
  }
  try {
    ZVAudioFileAnalyzer analyzer(path);
    auto collector = std::make_shared<ZVResultsCollector>();
    analyzer.addRequest(std::make_shared<ZVCreateFeaturePrintRequest>(), collector);
    const bool didReachEnd = analyzer.analyze();
    require(didReachEnd == collector->errors().empty(), "an analysis fails exactly when it reports an error");
    for (const auto& result : collector->results()) {
      const VxMultiArray& print = dynamic_cast<const ZVFeaturePrint&>(*result).featureVector();
      require(print.count() == static_cast<std::int64_t>(inferra::SoundFeatures::count()),
              "every feature print is as long");
      for (std::int64_t index = 0; index < print.count(); ++index)
        require(std::isfinite(print[index]), "a feature print is finite");
    }
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
