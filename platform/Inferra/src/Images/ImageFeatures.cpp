/*
 * Chooses between two kinds of picture features when reading an archive, and implements the kind
 * that a network computes. That kind resizes the picture to the network's input, runs it and
 * returns its single output as the features.
 */
#include <algorithm>
#include <cmath>

#include <Inferra/ImageFeatures.hpp>
#include <Inferra/ImageInput.hpp>
#include <Inferra/Nimbrel.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {

std::shared_ptr<const ImageFeatures> ImageFeatures::read(kembrik::ArchiveReader& archive) {
  // The kind is consumed here, so `readBody` starts after it, whereas `write` has to put it first.
  if (archive.readCase(Kind::network) == Kind::nimbrel) return std::make_shared<Nimbrel>(Nimbrel::readBody(archive));
  return std::make_shared<NetworkFeatures>(NetworkFeatures::readBody(archive));
}

NetworkFeatures NetworkFeatures::readBody(kembrik::ArchiveReader& archive) {
  Network network = Network::read(archive);
  archive.require(network.inputShape().channels == Raster::channels && network.outputShapes().size() == 1,
                  "a network does not turn a picture into features");
  return NetworkFeatures(std::move(network));
}

void NetworkFeatures::write(kembrik::ArchiveWriter& archive) const {
  archive.writeCase(Kind::network);
  network_.write(archive);
}

std::size_t NetworkFeatures::count() const { return network_.outputShapes().front().size(); }

std::size_t NetworkFeatures::side() const {
  // The longer side, as the input need not be square.
  return std::max(network_.inputShape().width, network_.inputShape().height);
}

std::vector<float> NetworkFeatures::extract(const Raster& picture) const {
  const TensorShape input = network_.inputShape();
  // Width and height are set separately, so proportions are not kept.
  std::vector<float> features = std::move(network_.run(intensitiesOf(resized(picture, input.width, input.height)))[0]);
  // Rejects NaN and infinities before they reach whatever uses the features.
  if (!std::ranges::all_of(features, [](float feature) { return std::isfinite(feature); })) {
    throw KBError("The network gives a value that is not a finite number.");
  }
  return features;
}

}  // namespace quenfold::inferra
