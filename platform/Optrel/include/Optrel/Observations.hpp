#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <Pixmora/Geometry.hpp>

namespace quenfold {

/// Something that a model has found in an image. `std::dynamic_pointer_cast` tells which kind of thing.
class OTObservation {
 public:
  virtual ~OTObservation() = default;

  /// How sure the model is, from 0 to 1.
  [[nodiscard]] double confidence() const { return confidence_; }

 protected:
  /// For the kinds of observation.
  explicit OTObservation(double confidence) : confidence_(confidence) {}

 private:
  double confidence_;
};

/// What a model has found in one image, the most confident first.
using OTObservations = std::vector<std::shared_ptr<const OTObservation>>;

/// A class that an image may belong to. A classifier reports every one of its classes.
class OTClassificationObservation final : public OTObservation {
 public:
  /// The class called `identifier`, with its probability.
  OTClassificationObservation(std::string identifier, double confidence)
      : OTObservation(confidence), identifier_(std::move(identifier)) {}

  /// The label of the class.
  [[nodiscard]] const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};

/// An object that a detector has found.
class OTRecognizedObjectObservation final : public OTObservation {
 public:
  /// An object of one of the classes `labels`, within `boundingBox`.
  OTRecognizedObjectObservation(std::vector<OTClassificationObservation> labels, const PXRect& boundingBox,
                                double confidence)
      : OTObservation(confidence), labels_(std::move(labels)), boundingBox_(boundingBox) {}

  /// What the object is taken for, best first.
  [[nodiscard]] const std::vector<OTClassificationObservation>& labels() const { return labels_; }
  /// Where it is, in fractions of the upright image's width and height. The origin is the box's top left corner,
  /// measured rightwards and downwards from that of the image.
  [[nodiscard]] const PXRect& boundingBox() const { return boundingBox_; }

 private:
  std::vector<OTClassificationObservation> labels_;
  PXRect boundingBox_;
};

}  // namespace quenfold
