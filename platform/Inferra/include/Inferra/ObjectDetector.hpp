#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <Inferra/DetectionMap.hpp>
#include <Inferra/Network.hpp>
#include <Inferra/Predictor.hpp>
#include <Inferra/Raster.hpp>

namespace quenfold::inferra {

/// Finds labelled objects in pictures.
class ObjectDetector final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "object_detector";

  /// `network` turns a canvas into a `DetectionMap` with one class for each label.
  ObjectDetector(std::vector<std::string> labels, Network network);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static ObjectDetector read(kembrik::ArchiveReader& archive);

  /// The classes that it knows.
  [[nodiscard]] const std::vector<std::string>& labels() const { return labels_; }
  /// What pictures are scaled to fit.
  [[nodiscard]] Canvas canvas() const;

  /// The objects in `picture`, best first. Their boxes lie within it, and are fractions of its width and height.
  /// Throws `KBError` if the picture is empty.
  [[nodiscard]] std::vector<Detection> detect(const Raster& picture) const;

  /// @name As a predictor
  /// @{

  /// The input "image" is a picture, as `pictureNamed` takes it. The answer's scores are the labels and confidences of
  /// what `detect` finds, and its value, "boxes", lists the left edge, top edge, width and height of each in turn.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  std::vector<std::string> labels_;
  Network network_;
};

}  // namespace quenfold::inferra
