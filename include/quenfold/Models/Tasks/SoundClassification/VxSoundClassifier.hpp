#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/Models/Tasks/SoundClassification/_SoundClassifierParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Gives a sound one label.
///
///     VxSoundClassifier classifier(VxSoundClassifier::DataSource::labeledDirectories("sounds"));
///     std::cout << classifier.predictions({"bark.wav"}).front() << '\n';
///     classifier.write("Sounds.vxmodel");
///
/// Audio files are WAV, AIFF, FLAC, Ogg or MP3, at a rate from 1000 Hz to 768000 Hz and with any number of channels.
/// They are mixed to mono, resampled to 16 kHz and cut into windows of 975 ms that overlap; a feature print describes
/// each window, and a logistic regression on those features is what is trained. A file's label is that of most of its
/// windows. Windows of digital silence, such as padding, are left out: they neither train nor vote.
///
/// No pretrained network is shipped: the feature print is computed, not learned.
class VxSoundClassifier : public _TrainerWithParameters<_ClassifierTrainer, _SoundClassifierParameters> {
 public:
  using DataSource = _SoundDataSource;  ///< A folder of labelled audio files.

  /// Trains on the files of each label, of which there must be at least two. Throws `QuenfoldError` for one label or
  /// none, an overlap factor out of range, or a label without a window that is not silent, which is logged too, and
  /// the platform's `KBError` for a file that cannot be analysed.
  explicit VxSoundClassifier(const LabeledFiles& trainingData, const ModelParameters& parameters = {});
  /// Trains on the `labeledSounds` of a folder, and throws what they throw as well. A folder of fewer than two labels
  /// is named in the error.
  explicit VxSoundClassifier(const DataSource& trainingData, const ModelParameters& parameters = {});

  /// The label of each file, in order: that of most of its windows, or the empty text for a file without a window
  /// that is not silent. The first file that cannot be analysed throws the platform's `KBError`.
  [[nodiscard]] std::vector<std::string> predictions(const std::vector<URL>& files) const;

  /// How well the model does on the windows of those of the files that are usable. Labels that it was not trained on
  /// are logged. Never throws: a failure gives metrics that carry the error.
  Metrics evaluation(const LabeledFiles& testingData) const;
  /// The same for the `labeledSounds` of a folder.
  Metrics evaluation(const DataSource& testingData) const;

  /// Writes a model file as `_Trainer::write` does. Metadata of its own say that the model takes sound at 16000 Hz,
  /// replacing another rate with a notice; without metadata the file names its author only.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;
  /// As `write`, for a path in which a leading "~" is the home folder.
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;

 private:
  /// `evaluation` on `sounds`, whose files are known to be usable.
  Metrics evaluationOfUsable(const LabeledFiles& sounds) const;

  std::vector<std::string> classNames_;
};

}  // namespace quenfold
