/*
 * Classifies a picture in three steps: features are extracted, a linear model turns them into
 * probabilities, and the labels turn those into a prediction. `read` and `write` handle the same
 * five parts in the same order, so a change to one needs the same change in the other.
 */
#include <utility>

#include <Inferra/ImageClassifier.hpp>
#include <Inferra/ImageInput.hpp>

namespace quenfold::inferra {

ImageClassifier::ImageClassifier(std::string inputName, std::string outputName,
                                 std::shared_ptr<const ImageFeatures> features, LinearModel weights, Labels labels)
    : inputName_(std::move(inputName)),
      outputName_(std::move(outputName)),
      features_(std::move(features)),
      weights_(std::move(weights)),
      labels_(std::move(labels)) {}

ImageClassifier ImageClassifier::read(kembrik::ArchiveReader& archive) {
  // Braces guarantee evaluation from left to right. With unordered arguments the two names could
  // be swapped.
  ImageClassifier classifier{archive.readText(), archive.readText(), ImageFeatures::read(archive),
                             LinearModel::read(archive), Labels::read(archive)};
  // The model takes one weight column per feature and gives one output per label, so both counts
  // must agree before anything is predicted.
  archive.require(classifier.weights_.featureCount() == classifier.features_->count() &&
                      classifier.weights_.outputCount() == classifier.labels_.size(),
                  "its weights do not suit its features and labels");
  return classifier;
}

void ImageClassifier::write(kembrik::ArchiveWriter& archive) const {
  archive.writeText(inputName_);
  archive.writeText(outputName_);
  features_->write(archive);
  weights_.write(archive);
  labels_.write(archive);
}

std::vector<double> ImageClassifier::probabilities(const Raster& picture) const {
  return weights_.probabilities(features_->extract(picture));
}

Signature ImageClassifier::signature() const {
  return {{{inputName_, VxFeatureType::multiArray}}, {{outputName_, labels_.type()}}};
}

VxPrediction ImageClassifier::predict(const VxFeatures& inputs) const {
  return labels_.prediction(probabilities(pictureNamed(inputs, inputName_)));
}

}  // namespace quenfold::inferra
