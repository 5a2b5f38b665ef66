#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <Inferra/Raster.hpp>
#include <Inferra/VxModel.hpp>
#include <Kembrik/URL.hpp>
#include <Optrel/Observations.hpp>
#include <Pixmora/Image.hpp>

/// @file
/// Running a model on images, on the caller's thread. Whatever fails throws `KBError`.
///
///     OTInferraRequest request(OTInferraModel::modelForVxModel(VxModel::modelWithContentsOfURL("Pets.vxmodel")));
///     OTImageRequestHandler("rex.jpg").performRequests({request});
///     auto best = std::dynamic_pointer_cast<const OTClassificationObservation>(request.results()->front());

namespace quenfold {

/// A model that takes images. Copies are cheap, and any number of threads can share one.
class OTInferraModel {
 public:
  /// Wraps `model`. Throws unless it is an image model whose answers are observations.
  [[nodiscard]] static OTInferraModel modelForVxModel(const VxModel& model);

 private:
  friend class OTImageRequestHandler;
  using Observer = std::function<OTObservations(const inferra::Raster&)>;

  OTInferraModel(std::size_t side, Observer observe) : side_(side), observe_(std::move(observe)) {}

  std::size_t side_;
  Observer observe_;
};

/// The wish to have a model run, and then its outcome. It can be performed again and again, by one thread at a time.
class OTInferraRequest {
 public:
  /// A request that has not been performed.
  explicit OTInferraRequest(OTInferraModel model) : model_(std::move(model)) {}

  /// What the last performance found. Nothing before the first one, or if it failed.
  [[nodiscard]] const std::optional<OTObservations>& results() const { return results_; }

 private:
  friend class OTImageRequestHandler;

  OTInferraModel model_;
  std::optional<OTObservations> results_;
};

/// Requests to be performed, which stay the caller's.
using OTRequests = std::vector<std::reference_wrapper<OTInferraRequest>>;

/// Performs requests on one image. Transparent parts count as white.
class OTImageRequestHandler {
 public:
  /// For a JPEG or PNG file, which is read when requests are performed and is turned by its EXIF orientation.
  explicit OTImageRequestHandler(URL url) : image_(std::move(url)) {}
  /// For an image in memory.
  explicit OTImageRequestHandler(PXImage image) : image_(std::move(image)) {}

  /// Gives each request its results. A file that cannot be decoded is an error that names it.
  void performRequests(const OTRequests& requests) const;

 private:
  std::variant<URL, PXImage> image_;
};

/// Performs requests on one image file after another.
class OTSequenceRequestHandler {
 public:
  /// Does what an `OTImageRequestHandler` for `imageURL` does.
  void performRequests(const OTRequests& requests, const URL& imageURL) const {
    OTImageRequestHandler(imageURL).performRequests(requests);
  }
};

}  // namespace quenfold
