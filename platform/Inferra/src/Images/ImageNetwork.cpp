/*
 * Wraps a network graph whose tensors have names, so that a picture can yield either the network's
 * own output or features taken from a tensor inside it. `predict` runs the network built for the
 * named output, while `featuresAt` adds an averaging step to a copy of the graph and builds a new
 * network from that. `read` checks the names and the input before constructing, since the
 * constructor looks up the output's shape-bearing tensor at once.
 */
#include <algorithm>
#include <utility>

#include <Inferra/ImageInput.hpp>
#include <Inferra/ImageNetwork.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

constexpr const char* inputName = "image";
constexpr std::size_t mostFeatures = 16384;

/// Steps of `step` that cover `length` positions; the last may be shorter.
WindowAxis tiling(std::size_t length, std::size_t step) {
  // A step longer than the axis shrinks to one window over all of it.
  const auto size = static_cast<std::uint32_t>(std::min(step, length));
  // A length of 10 in steps of 4 needs 2 of padding for its third window; a length of 8 needs
  // none, which the outer remainder turns from 4 into 0.
  return {.size = size, .stride = size, .padAfter = static_cast<std::uint32_t>((size - length % size) % size)};
}

/// The finest averaging that leaves a tensor at most `mostFeatures` values, or else one position.
operations::Pooling coarsening(const TensorShape& shape) {
  const auto positions = [&](std::size_t step) {
    // Divides rounding up, to count a shorter last window.
    return ((shape.height - 1) / step + 1) * ((shape.width - 1) / step + 1);
  };
  // For 56 by 56 positions of 256 channels, step 6 leaves 10 * 10 * 256 = 25600 values and step 7
  // leaves 8 * 8 * 256 = 16384, which fits.
  std::size_t step = 1;
  while (positions(step) > 1 && positions(step) * shape.channels > mostFeatures) ++step;
  return {{tiling(shape.height, step), tiling(shape.width, step)}, operations::Pooling::Kind::average};
}

}  // namespace

// The network is built from the members because the parameters have been moved from by then, so
// `output_` must be initialised last.
ImageNetwork::ImageNetwork(NetworkGraph graph, TensorNames names, std::string outputName)
    : graph_(std::move(graph)),
      names_(std::move(names)),
      outputName_(std::move(outputName)),
      output_(Network(graph_, {names_.at(outputName_)})) {}

ImageNetwork ImageNetwork::read(kembrik::ArchiveReader& archive) {
  NetworkGraph graph = NetworkGraph::read(archive);
  TensorNames names;
  for (std::size_t left = archive.readCount(); left > 0; --left) {
    TensorId& tensor = names[archive.readText()];
    tensor = archive.read<TensorId>();
    // Checked for each name, as later calls ask the graph for the shapes of these tensors.
    archive.require(graph.contains(tensor), "a name leads to no tensor");
  }
  std::string outputName = archive.readText();
  archive.require(names.contains(outputName), "a network's output is none of its tensors");
  archive.require(graph.shapeOf(graph.input).channels == Raster::channels, "a network does not take a picture");
  return {std::move(graph), std::move(names), std::move(outputName)};
}

void ImageNetwork::write(kembrik::ArchiveWriter& archive) const {
  graph_.write(archive);
  archive.writeCount(names_.size());
  for (const auto& [name, tensor] : names_) {
    archive.writeText(name);
    archive.write<TensorId>(tensor);
  }
  archive.writeText(outputName_);
}

NetworkFeatures ImageNetwork::featuresAt(std::string_view name) const {
  // An empty name selects the network's own output.
  const auto found = names_.find(name.empty() ? outputName_ : name);
  if (found == names_.end()) {
    throw KBError("The network computes no tensor named '" + std::string(name) + "' from its image.");
  }
  // A copy, so the added pooling leaves this object's graph unchanged.
  NetworkGraph graph = graph_;
  const TensorId features = graph.add(coarsening(graph.shapeOf(found->second)), {found->second});
  return NetworkFeatures(Network(graph, {features}));
}

Signature ImageNetwork::signature() const {
  return {{{inputName, VxFeatureType::multiArray}}, {{outputName_, VxFeatureType::doubles}}};
}

VxPrediction ImageNetwork::predict(const VxFeatures& inputs) const {
  const std::vector<float> channelsLast = output_.extract(pictureNamed(inputs, inputName));
  const std::size_t channels = graph_.shapeOf(names_.at(outputName_)).channels;
  std::vector<double> values;
  for (std::size_t channel = 0; channel < channels; ++channel) {
    // Regroups the values by channel: a0 b0 a1 b1 becomes a0 a1 b0 b1.
    for (std::size_t at = channel; at < channelsLast.size(); at += channels) values.push_back(channelsLast[at]);
  }
  return {.value = std::move(values)};
}

}  // namespace quenfold::inferra
