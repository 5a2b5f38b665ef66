#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/Tasks/SoundClassification/VxSoundClassifier.hpp>
#include <quenfold/Models/Tasks/SoundClassification/_AudioUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QNFSoundForwarders.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/Tasks/SoundClassification/FeatureTable.hpp"
#include "Models/Tasks/SoundClassification/FileAnalysis.hpp"
#include "Models/Tasks/SoundClassification/Voting.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using Option = _TrainingOption;

constexpr const char* featureExtractorName = "vggish";

std::vector<Option> convertParameters(const VxSoundClassifier::ModelParameters& parameters) {
  return {Option::maxIterations(parameters.maxIterations), Option::featureExtractorName(featureExtractorName)};
}

/// How many files `sounds` holds, of all labels.
std::int64_t fileCountOf(const LabeledFiles& sounds) {
  std::int64_t count = 0;
  for (const auto& [label, files] : sounds) count += std::ssize(files);
  return count;
}

std::shared_ptr<_Model> trained(const VxDataTable& table, std::int64_t fileCount, const std::string& audioColumn,
                                const std::string& labelColumn, const VxSoundClassifier::ModelParameters& parameters) {
  _ValidationUtilities::validateTableFormat(table, "AudioURL", {audioColumn});
  _ValidationUtilities::validateTableFormat(table, "Label", {labelColumn});
  std::vector<Option> options = convertParameters(parameters);
  const auto [validation, training] =
      parameters.validation.generateTables(table, parameters.overlapFactor, labelColumn, fileCount);
  options.push_back(Option::validationData(validation));
  return std::make_shared<_Model>(_ModelType::soundClassifier, training, labelColumn,
                                  std::vector<std::string>{audioColumn}, options);
}

/// `table`, the feature table of `sounds`, once each label is known to have a row of it: a label whose files hold
/// nothing but digital silence would otherwise be left out of the model without a word. Each label without one is
/// logged, and `QuenfoldError::generic` names them all.
VxDataTable withEveryLabel(VxDataTable table, const LabeledFiles& sounds) {
  std::set<std::string> found;
  for (const std::string& label :
       VxDataColumn<std::string>::from(std::as_const(table)[defaultLabelColumnName].dropDuplicates()))
    found.insert(label);
  std::string reason;
  for (const auto& [label, files] : sounds) {
    if (found.contains(label)) continue;
    const std::string sentence = "No training data found for label '" + label + "': " +
                                 (files.empty() ? "it has no audio file." : "its files hold only digital silence.");
    log(sentence, KBLogType::error);
    reason += (reason.empty() ? "" : " ") + sentence;
  }
  if (!reason.empty()) throw QuenfoldError::generic(reason);
  return table;
}

/// `sounds`, once they are known to have at least two labels, as a classifier needs; `where` says where they were
/// found, as "The folder x". Throws `QuenfoldError::generic` for one label; no label at all is left to the extraction,
/// which says that the data are empty.
const LabeledFiles& ofTwoLabels(const LabeledFiles& sounds, const std::string& where) {
  if (sounds.size() == 1)
    throw QuenfoldError::generic(where + " holds audio files of one label only, '" + sounds.begin()->first +
                                 "', but a sound classifier needs at least 2 labels.");
  return sounds;
}

/// The `labeledSounds` of `source`, once they are known to have at least two labels.
LabeledFiles ofTwoLabels(const VxSoundClassifier::DataSource& source) {
  LabeledFiles sounds = source.labeledSounds();
  const std::string where = "The folder " + source.folder().path();
  if (sounds.empty())
    throw QuenfoldError::generic(where +
                                 " holds no audio file with a label, but a sound classifier needs those of "
                                 "at least 2 labels.");
  ofTwoLabels(sounds, where);
  return sounds;
}

std::vector<std::string> performRequests(const VxModel& model, const std::vector<URL>& files) {
  const auto request = std::make_shared<const ZVClassifySoundRequest>(model);
  std::vector<std::string> labels;
  for (const URL& file : files) labels.push_back(majorityClassification(analysedResults(file, request)));
  return labels;
}

std::optional<VxModelMetadata> addSoundClassifierSpecificMetadata(std::optional<VxModelMetadata> metadata) {
  if (!metadata) return metadata;
  auto& pairs = metadata->additional;
  if (!pairs) pairs.emplace();
  const auto [found, isNew] = pairs->try_emplace(audioSampleRateMetadataKey, requiredAudioSampleRateForVGGish);
  if (!isNew && found->second != requiredAudioSampleRateForVGGish) {
    _print("Sample rate " + found->second + "Hz is set incorrectly, change it to " + requiredAudioSampleRateForVGGish +
           "Hz.\n");
    found->second = requiredAudioSampleRateForVGGish;
  }
  return metadata;
}

}  // namespace

VxSoundClassifier::VxSoundClassifier(const LabeledFiles& trainingData, const ModelParameters& parameters)
    : _TrainerWithParameters(
          whereMemoryRunsOut("training a sound classifier",
                             [&] {
                               return trained(
                                   withEveryLabel(generateTable(ofTwoLabels(trainingData, "The training data"),
                                                                parameters.overlapFactor),
                                                  trainingData),
                                   fileCountOf(trainingData), parameterFeaturesKey, defaultLabelColumnName, parameters);
                             }),
          parameters) {
  for (const auto& [label, files] : trainingData) classNames_.push_back(label);
}

VxSoundClassifier::VxSoundClassifier(const DataSource& trainingData, const ModelParameters& parameters)
    : VxSoundClassifier(ofTwoLabels(trainingData), parameters) {}

std::vector<std::string> VxSoundClassifier::predictions(const std::vector<URL>& files) const {
  return performRequests(model(), files);
}

VxClassifierMetrics VxSoundClassifier::evaluation(const LabeledFiles& testingData) const {
  LabeledFiles usable;
  for (const auto& [label, files] : testingData) usable[label] = _AudioUtilities::validateAudioURLs(files);
  return evaluationOfUsable(usable);
}

VxClassifierMetrics VxSoundClassifier::evaluation(const DataSource& testingData) const {
  // The sounds of a source are usable already, so that each file is read twice only: checked, then analysed.
  if (const auto sounds = _attempt<std::exception>([&] { return testingData.labeledSounds(); }))
    return evaluationOfUsable(*sounds);
  return VxClassifierMetrics(QuenfoldError::io("Could not extract audio from the given data source."));
}

VxClassifierMetrics VxSoundClassifier::evaluationOfUsable(const LabeledFiles& sounds) const {
  std::vector<std::string> labels;
  for (const auto& [label, files] : sounds) labels.push_back(label);
  const std::optional<VxDataTable> table =
      _attempt<std::exception>([&] { return generateTable(sounds, modelParameters().overlapFactor); });

  if (labels != classNames_) {
    std::vector<std::string> unknown;
    for (const std::string& label : labels)
      if (std::ranges::find(classNames_, label) == classNames_.end()) unknown.push_back(forms::inQuotes(label));
    if (unknown.size() == 1)
      log("The model was not trained on audio files with the label [" + unknown.front() + "]", KBLogType::info);
    else if (unknown.size() > 1)
      log("The model was not trained on audio files with the labels [" + forms::joined(unknown) + "].",
          KBLogType::info);
  }
  return _model()->classifierEvaluation(table);
}

void VxSoundClassifier::write(const URL& url, const std::optional<VxModelMetadata>& metadata) const {
  _model()->write(url, addSoundClassifierSpecificMetadata(metadata));
}

void VxSoundClassifier::writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata) const {
  _model()->writeToFile(path, addSoundClassifierSpecificMetadata(metadata));
}

}  // namespace quenfold
