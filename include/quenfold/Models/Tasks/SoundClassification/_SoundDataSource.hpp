#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/DataTables/_RandomUtilities.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

namespace quenfold {

/// `VxSoundClassifier::DataSource::Synopsis`: what a sound data source holds.
struct _SoundDataSourceSynopsis {
  /// Every entry that is not hidden in the folders of the classes, of whatever kind.
  std::vector<URL> rawFileURLs = {};
  /// The usable audio files of each class.
  std::map<std::string, std::vector<URL>> audioFileURLsPerClass = {};
  /// How long each of those files lasts, in seconds, in the same order.
  std::map<std::string, std::vector<double>> audioFileDurationsInSecondsPerClass = {};
};

/// `VxSoundClassifier::DataSource`: a folder of labelled audio files. It is read afresh each time it is used.
///
/// A file is usable if it can be read as audio to its end, without a sample that is not a finite number or is beyond
/// `MXAudioFile::largestSample`, its sample rate is one that recordings have (from 1000 Hz to 768000 Hz), and it lasts
/// at least 975 ms.
class _SoundDataSource {
 public:
  using Synopsis = _SoundDataSourceSynopsis;  ///< What the folder holds.

  /// How a folder tells the labels.
  enum class Layout {
    labeledDirectories,  ///< It has a subfolder for each label, named after it.
    labeledFiles         ///< Each file's name starts with its label and a period: "dog.1.wav".
  };

  /// @name A folder of each layout
  /// @{

  /// A source that reads `folder` in the layout of that name.
  [[nodiscard]] static _SoundDataSource labeledDirectories(URL folder) {
    return {Layout::labeledDirectories, std::move(folder)};
  }
  [[nodiscard]] static _SoundDataSource labeledFiles(URL folder) { return {Layout::labeledFiles, std::move(folder)}; }
  /// @}

  /// How the folder tells the labels.
  [[nodiscard]] Layout layout() const { return layout_; }
  /// The folder.
  [[nodiscard]] const URL& folder() const { return folder_; }

  /// The usable audio files of each label. Throws what `_AudioUtilities::getAudioURLsAndLabels` throws.
  [[nodiscard]] LabeledFiles labeledSounds() const;
  /// What the folder holds, labels without usable files included. Throws `KBError` if it cannot be listed.
  [[nodiscard]] Synopsis inspect() const;

  /// Deals each label's files at random into one part for each of `proportions`. Throws as `labeledSounds` does, and
  /// `QuenfoldError` for a negative seed or proportion, or if no proportion is above zero.
  [[nodiscard]] std::vector<LabeledFiles> stratifiedSplit(const std::vector<double>& proportions,
                                                          std::int64_t seed = timestampSeed()) const;
  /// The same, drawing from `generator`.
  [[nodiscard]] std::vector<LabeledFiles> stratifiedSplit(const std::vector<double>& proportions,
                                                          RandomNumberGenerator auto& generator) const {
    return stratifiedSplitGenerator(proportions, generator, labeledSounds());
  }

 private:
  _SoundDataSource(Layout layout, URL folder) : layout_(layout), folder_(std::move(folder)) {}

  Layout layout_;
  URL folder_;
};

}  // namespace quenfold
