#include <cstdint>
#include <string>
#include <vector>

#include <Medarix/AudioFile.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include <quenfold/Models/Tasks/SoundClassification/_AudioUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

/// A whole number of hertz.
std::string hertz(double rate) { return std::to_string(static_cast<std::int64_t>(rate)) + " Hz"; }

/// Reads `audio` to its end, and throws the platform's error, which names the frame, if it cannot be.
void decodeToTheEnd(MXAudioFile& audio) {
  constexpr std::size_t framesAtOnce = 4096;
  std::vector<float> samples(framesAtOnce * static_cast<std::size_t>(audio.fileFormat().channelCount));
  while (audio.read(samples) != 0) {
  }
}

/// Whether `file` is usable. Each reason against it is printed.
///
/// A file must decode to its end, which costs a reading of it: one that fails midway, be it cut short or holding a
/// sample that is not a number, would otherwise stop the extraction of features of every file after the others.
bool validateOneAudioURL(const URL& file) {
  try {
    MXAudioFile audio(file);
    const double rate = audio.fileFormat().sampleRate;
    if (rate <= 0) {
      _print("Sample rate needs to be greater than zero, " + file.description() + " has a value of " +
             forms::doubleText(rate) + ".");
      return false;
    }
    if (rate < ZVAudioFileAnalyzer::lowestSampleRate || rate > ZVAudioFileAnalyzer::highestSampleRate) {
      _print("Sample rate needs to be from " + hertz(ZVAudioFileAnalyzer::lowestSampleRate) + " to " +
             hertz(ZVAudioFileAnalyzer::highestSampleRate) + ", " + file.description() + " has a value of " +
             forms::doubleText(rate) + ".");
      return false;
    }
    const double duration = static_cast<double>(audio.length()) * 1000.0 / rate;
    if (duration < minimumAudioFileDurationInMsecForVGGish) {
      _print("Audio file duration needs to be greater than 975 msec to extract features, " + file.description() +
             " has a value of " + forms::doubleText(duration) + ".");
      return false;
    }
    decodeToTheEnd(audio);
    return true;
  } catch (const KBError& error) {
    _print("Failed to load " + file.description() + " with error: " + error.what());
  }
  return false;
}

/// How long a file lasts, in seconds.
double durationOf(const URL& file) {
  const MXAudioFile audio(file);
  return static_cast<double>(audio.length()) * (1.0 / audio.fileFormat().sampleRate);
}

}  // namespace

std::vector<URL> _AudioUtilities::validateAudioURLs(const std::vector<URL>& files) {
  std::vector<URL> usable;
  for (const URL& file : files) {
    if (validateOneAudioURL(file))
      usable.push_back(file);
    else
      log("Skipped malformatted audio file " + file.path() + ".", KBLogType::info);
  }
  return usable;
}

LabeledFiles _AudioUtilities::getAudioURLsAndLabels(const _SoundDataSource& source) {
  LabeledFiles sounds = source.layout() == _SoundDataSource::Layout::labeledDirectories
                            ? _FileUtilities::collectFilesLabeledByDirectoryName(source.folder(), kTYTypeAudio)
                            : _FileUtilities::collectFilesLabeledByFileName(source.folder(), kTYTypeAudio);
  std::size_t invalidCount = 0;
  for (auto& [label, files] : sounds) {
    const std::size_t listedCount = files.size();
    files = validateAudioURLs(files);
    invalidCount += listedCount - files.size();
  }

  bool isComplete = true;
  for (const auto& [label, files] : sounds) {
    if (!files.empty()) continue;
    log("No training data found for label '" + label + "'.", KBLogType::error);
    isComplete = false;
  }
  if (!isComplete)
    throw QuenfoldError::generic("No training data found. " + std::to_string(invalidCount) + " invalid files found.");
  return sounds;
}

_SoundDataSourceSynopsis _AudioUtilities::getDataSourceSynopsisForSoundClassification(const _SoundDataSource& source) {
  _SoundDataSourceSynopsis synopsis;
  if (source.layout() == _SoundDataSource::Layout::labeledDirectories) {
    std::vector<URL> classFolders = _FileUtilities::getReadableSubdirectoriesOfDirectory(source.folder());
    for (const URL& folder : classFolders) {
      const std::vector<URL> entries = _FileUtilities::getNonHiddenFilesInDirectory(folder);
      synopsis.rawFileURLs.insert(synopsis.rawFileURLs.end(), entries.begin(), entries.end());
    }
    if (classFolders.empty()) classFolders.push_back(source.folder());
    for (const URL& folder : classFolders)
      synopsis.audioFileURLsPerClass[folder.lastPathComponent()] =
          validateAudioURLs(_FileUtilities::readableFiles(folder, kTYTypeAudio));
  } else {
    synopsis.rawFileURLs = _FileUtilities::getNonHiddenFilesInDirectory(source.folder());
    for (const URL& file : validateAudioURLs(_FileUtilities::readableFiles(source.folder(), kTYTypeAudio))) {
      const std::string name = file.lastPathComponent();
      const std::size_t period = name.find('.');
      if (period == std::string::npos || period == 0) continue;
      synopsis.audioFileURLsPerClass[name.substr(0, period)].push_back(file);
    }
  }
  for (const auto& [label, files] : synopsis.audioFileURLsPerClass) {
    std::vector<double>& durations = synopsis.audioFileDurationsInSecondsPerClass[label];
    for (const URL& file : files) durations.push_back(durationOf(file));
  }
  return synopsis;
}

}  // namespace quenfold
