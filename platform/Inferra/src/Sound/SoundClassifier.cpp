/*
 * Classifies a feature print of sound with a linear model. `predict` fetches the input,
 * `featurePrintOf` turns it into floats, `probabilities` checks and weighs them, and the labels
 * make the prediction. This code does not compute the print from samples; it takes a finished one.
 */
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include <Inferra/SoundClassifier.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

/// The numbers of a feature print given as an input.
std::vector<float> featurePrintOf(const VxFeatureValue& value, std::string_view name) {
  std::vector<double> given;
  if (value.type() == VxFeatureType::multiArray) {
    const VxMultiArray& array = value.multiArrayValue();
    // The array is read by flat position, so its shape does not matter here, only its count later
    // on.
    for (std::int64_t position = 0; position < array.count(); ++position) given.push_back(array[position]);
  } else if (value.type() == VxFeatureType::doubles || value.type() == VxFeatureType::ints) {
    given = value.doublesValue();
  } else {
    throw KBError(
        fmt::format("The input '{}' must be a feature print of sound, a multi-array or a list of numbers.", name));
  }
  requireFinite(given, name);
  return {given.begin(), given.end()};
}

}  // namespace

SoundClassifier::SoundClassifier(std::string inputName, std::string outputName, SoundFeatures features,
                                 LinearModel weights, Labels labels)
    : inputName_(std::move(inputName)),
      outputName_(std::move(outputName)),
      features_(std::move(features)),
      weights_(std::move(weights)),
      labels_(std::move(labels)) {}

SoundClassifier SoundClassifier::read(kembrik::ArchiveReader& archive) {
  // The parts of a braced list are evaluated from left to right, so the two names, the features,
  // the weights and the labels are read in the order in which `write` puts them. Parentheses would
  // not promise that.
  SoundClassifier classifier{archive.readText(), archive.readText(), SoundFeatures::read(archive),
                             LinearModel::read(archive), Labels::read(archive)};
  // With this, each output of the weights has a label, and the weights take as many numbers as
  // `SoundFeatures` gives.
  archive.require(classifier.weights_.featureCount() == SoundFeatures::count() &&
                      classifier.weights_.outputCount() == classifier.labels_.size(),
                  "its weights do not suit its features and labels");
  return classifier;
}

void SoundClassifier::write(kembrik::ArchiveWriter& archive) const {
  archive.writeText(inputName_);
  archive.writeText(outputName_);
  features_.write(archive);
  weights_.write(archive);
  labels_.write(archive);
}

std::vector<double> SoundClassifier::probabilities(std::span<const float> featurePrint) const {
  if (featurePrint.size() != weights_.featureCount())
    throw KBError(
        fmt::format("A feature print of sound has {} numbers, not {}.", weights_.featureCount(), featurePrint.size()));
  // Direct callers do not pass through `featurePrintOf`, and a finite double such as 1e300 does
  // not fit a float, so the floats are checked too.
  for (const float number : featurePrint)
    if (!std::isfinite(number)) throw KBError("A feature print of sound holds a number that is not finite.");
  return weights_.probabilities(featurePrint);
}

// It names a multi-array, although `predict` also takes plain lists of numbers.
Signature SoundClassifier::signature() const {
  return {{{inputName_, VxFeatureType::multiArray}}, {{outputName_, labels_.type()}}};
}

VxPrediction SoundClassifier::predict(const VxFeatures& inputs) const {
  return labels_.prediction(probabilities(featurePrintOf(inputNamed(inputs, inputName_), inputName_)));
}

}  // namespace quenfold::inferra
