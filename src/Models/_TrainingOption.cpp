#include <map>

#include <quenfold/Models/_TrainingOption.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {

using Option = _TrainingOption;
using enum Option::Destination;

/// A missing cell stands for a payload that is absent, and adds no entry.
Option::_TrainingOption(Destination destination, const std::vector<std::pair<const char*, VxDataValue>>& cells) {
  for (const auto& [key, cell] : cells)
    if (cell.isValid()) entries_.push_back({destination, key, cell});
}

Option Option::option(const char* key, const VxDataValue& value) { return {options, {{key, value}}}; }

Option Option::augmentation(const char* key, std::int64_t count) {
  const std::map<std::string, std::int64_t> settings{{augmentationOptionsParameterNumberOfBuffersKey, count},
                                                     {augmentationOptionsParameterRandomSeedKey, 0}};
  return {Destination::augmentation, {{key, settings}}};
}

Option Option::validationData(const std::optional<VxDataTable>& table) {
  return table ? Option(Entry{arguments, validationDataKey, *table})
               : Option(arguments, {{validationDataKey, autoKey}});
}

Option Option::validationRows(const std::vector<std::int64_t>& rows) {
  return Option(Entry{arguments, validationDataKey, VxDataValue(rows)});
}

Option Option::convergenceThreshold(double value) { return option(convergenceThresholdKey, value); }
Option Option::maxDepth(std::int64_t value) { return option(maxDepthKey, value); }
Option Option::maxIterations(std::int64_t value) { return option(maxIterationsKey, value); }
Option Option::batchSize(std::int64_t value) { return option(batchSizeKey, value); }
Option Option::minLossReduction(double value) { return option(minLossReductionKey, value); }
Option Option::minChildWeight(double value) { return option(minChildWeightKey, value); }
Option Option::randomSeed(std::int64_t value) { return option(randomSeedKey, value); }
Option Option::penalty(double value) { return option(penaltyKey, value); }
Option Option::l1Penalty(double value) { return option(l1PenaltyKey, value); }
Option Option::l2Penalty(double value) { return option(l2PenaltyKey, value); }
Option Option::stepSize(double value) { return option(stepSizeKey, value); }
Option Option::featureRescaling(std::int64_t value) { return option(featureRescalingKey, value); }
Option Option::earlyStoppingRounds(std::int64_t value) { return option(earlyStoppingRoundsKey, value); }
Option Option::rowSubsample(double value) { return option(rowSubsampleKey, value); }
Option Option::columnSubsample(double value) { return option(columnSubsampleKey, value); }

Option Option::activityClassifierPredictionWindowSize(std::int64_t value) {
  return option(parameterPredictionWindowSizeNameKey, value);
}

Option Option::augmentationFlip(std::int64_t count) { return augmentation(augmentationOptionsFlipKey, count); }
Option Option::augmentationBlur(std::int64_t count) { return augmentation(augmentationOptionsBlurKey, count); }
Option Option::augmentationNoise(std::int64_t count) { return augmentation(augmentationOptionsNoiseKey, count); }
Option Option::augmentationCrop(std::int64_t count) { return augmentation(augmentationOptionsCropKey, count); }
Option Option::augmentationExposure(std::int64_t count) { return augmentation(augmentationOptionsExposureKey, count); }
Option Option::augmentationRotation(std::int64_t count) { return augmentation(augmentationOptionsRotationKey, count); }

Option Option::featureExtractorName(const std::string& name) {
  return {initialOptions, {{parameterModelNameKey, name}}};
}

Option Option::customModelInfo(const URL& model, const std::string& outputName) {
  return {initialOptions,
          {{customModelPathKey, model.path()},
           {customModelFeatureLayerOutputNameKey, outputName},
           {customModelSavePathKey, tmpPath()}}};
}

Option Option::recommenderColumnNames(const std::string& user, const std::string& item,
                                      const std::optional<std::string>& rating) {
  return {options,
          {{recommenderParameterTrainOptionsUserIDKey, user},
           {recommenderParameterTrainOptionsItemIDKey, item},
           {parameterTargetKey, rating}}};
}

Option Option::recommenderAlgorithm(const std::string& similarity) {
  return option(recommenderParameterTrainOptionsSimilarityTypeKey, similarity);
}

Option Option::recommenderOptions(double threshold, std::int64_t neighborhoodSize, std::int64_t dataPasses) {
  return {options,
          {{recommenderParameterTrainOptionsThresholdKey, threshold},
           {recommenderParameterTrainOptionsMaxItemsKey, neighborhoodSize},
           {recommenderParameterTrainOptionsDataPassesKey, dataPasses}}};
}

Option Option::recommenderExtraData(const std::optional<VxDataTable>& nearestItems) {
  if (!nearestItems) return {};
  return Option(Entry{extraData, recommenderParameterTrainExtraDataOptionsNearestItemsKey, *nearestItems});
}

Option Option::textClassifierColumnNames(const std::string& text, const std::string& label) {
  return {arguments, {{parameterTextColumnNameKey, text}, {parameterLabelColumnNameKey, label}}};
}

Option Option::wordTaggerColumnNames(const std::string& tokens, const std::string& labels) {
  return {arguments, {{parameterTokenColumnNameKey, tokens}, {parameterLabelColumnNameKey, labels}}};
}

Option Option::textClassifierValidationColumnNames(const std::string& text, const std::string& label) {
  return {arguments, {{parameterValidationTextColumnNameKey, text}, {parameterValidationLabelColumnNameKey, label}}};
}

Option Option::wordTaggerValidationColumnNames(const std::string& tokens, const std::string& labels) {
  return {arguments,
          {{parameterValidationTokenColumnNameKey, tokens}, {parameterValidationLabelColumnNameKey, labels}}};
}

Option Option::objectDetectorColumnNames(const std::string& image, const std::string& annotations) {
  return {arguments, {{parameterImageColumnNameKey, image}, {parameterAnnotationColumnNameKey, annotations}}};
}

Option Option::language(const std::optional<LXLanguage>& language) {
  return language ? option(parameterLanguageKey, language->rawValue()) : Option();
}

Option Option::algorithm(const std::string& name) { return option(parameterAlgorithmKey, name); }

Option Option::embedding(const std::string& name, const std::optional<URL>& custom) {
  return {options,
          {{parameterEmbeddingKey, name},
           {parameterCustomEmbeddingURLKey, custom ? VxDataValue(custom->path()) : VxDataValue()}}};
}

Option Option::algorithmRevision(std::optional<std::int64_t> revision) {
  if (revision) return option(parameterAlgorithmRevisionKey, *revision);
  return Option(Entry{options, parameterAlgorithmRevisionKey, NewestRevision()});
}

}  // namespace quenfold
