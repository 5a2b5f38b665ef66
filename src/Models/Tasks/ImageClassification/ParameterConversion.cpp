/*
 * Turns image classifier parameters into the flat list of options that a model is trained with.
 * The iteration limit comes first, then the custom model if there is one, the extractor's name and
 * the augmentations. Messages are printed or logged on the way, so some may already be out when a
 * later check throws.
 */
#include "Models/Tasks/ImageClassification/ParameterConversion.hpp"

#include <algorithm>
#include <string>

#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

using Option = _TrainingOption;

struct Augmentation {
  _ImageAugmentationOptions member;
  const char* name;
  Option (*option)(std::int64_t count);
  // What the option asks for while the budget allows it; an entry that gives no number gets 4.
  std::int64_t fullCount = 4;
};

/// In the order in which they share the budget.
constexpr Augmentation augmentations[] = {
    {_ImageAugmentationOptions::crop, "crop", Option::augmentationCrop},
    {_ImageAugmentationOptions::rotation, "rotation", Option::augmentationRotation},
    {_ImageAugmentationOptions::blur, "blur", Option::augmentationBlur},
    {_ImageAugmentationOptions::exposure, "exposure", Option::augmentationExposure},
    {_ImageAugmentationOptions::noise, "noise", Option::augmentationNoise},
    {_ImageAugmentationOptions::flip, "flip", Option::augmentationFlip, 3},
};

/// Each count divides this, and no later count exceeds what is left.
constexpr std::int64_t augmentationBudget = 100;

void addAugmentations(_ImageAugmentationOptions chosen, std::vector<Option>& options) {
  std::int64_t budget = augmentationBudget;
  for (const auto& [member, name, option, fullCount] : augmentations) {
    if (!chosen.contains(member)) continue;
    // The count is at least 1, because the budget starts at 100 and dividing it by a count no
    // larger than itself cannot give 0. With all six chosen the counts are 4, 4, 4, 1, 1 and 1, as
    // the budget falls from 100 to 25, 6 and 1.
    const std::int64_t count = std::min(budget, fullCount);
    budget /= count;
    options.push_back(option(count));
    log(std::to_string(count) + " augmented images by '" + name + "' to be generated.", KBLogType::info);
  }
}

Option customModelOption(const _CustomFeatureExtractor& extractor) {
  const auto& [modelPath, outputName] = extractor;
  _print("Custom neural network model set as " + modelPath.path());
  // A missing name compares unequal to a string, so it passes here and is filled in below.
  if (outputName == "") throw QuenfoldError::generic("Feature layer output name cannot be an empty string");
  _print(outputName ? "Output feature layer set as " + *outputName
                    : "No output name provided, model output set as feature output");
  return Option::customModelInfo(modelPath, outputName.value_or(""));
}

}  // namespace

std::vector<Option> validateAndConvertParameters(const _ImageClassifierParameters& parameters) {
  std::vector<Option> options{Option::maxIterations(parameters.maxIterations)};
  const auto& custom = parameters.featureExtractor.customExtractor();
  if (custom) options.push_back(customModelOption(*custom));
  if (const auto revision = parameters.featureExtractor.revision())
    _requireSupportedRevision(revision, _supportedRevision(icKey));
  options.push_back(Option::featureExtractorName(custom ? customModelName : nimbrelModelName));
  addAugmentations(parameters.augmentationOptions, options);
  return options;
}

}  // namespace quenfold
