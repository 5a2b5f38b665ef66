/*
 * Turns the bytes of an ONNX file into an image network. The model is parsed, a graph is started
 * from the shape of its picture input, and that input's name is bound to the normalised picture.
 * The stored constants are registered next, and then the nodes are translated in file order. All
 * of this fills one `Translation`, whose constants point into the parsed model, so the model has
 * to outlive it. Refusals travel up as clauses, to which the callers add the place, until
 * `importOnnx` makes a sentence of them.
 */
#include "Onnx/Import.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include <Inferra/Raster.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

#include "Onnx/Operators.hpp"

namespace quenfold::inferra {
namespace {

using namespace onnx_import;

constexpr std::int64_t oldestOperatorSet = 7;  // before it, arithmetic had other rules for unequal shapes
// The height or width of the picture where the file leaves it open.
constexpr std::int64_t usualSide = 224;
// Limits how many weights the nodes may read in all. A single-precision number takes four bytes,
// so a file of 1,000 bytes holds at most 250, while its nodes may read 4,000: 16 times each on
// average.
constexpr std::size_t weightsForEachByte = 4;
constexpr std::array imageNetMeans{0.485F, 0.456F, 0.406F};
constexpr std::array imageNetDeviations{0.229F, 0.224F, 0.225F};

std::int64_t operatorSetOf(const onnx::ModelProto& model) {
  std::int64_t version = 0;
  // The last entry for the standard domain counts. Without one, the version stays 0 and is
  // refused.
  for (const onnx::OperatorSetIdProto& set : model.opset_import()) {
    if (isStandardDomain(set.domain())) version = set.version();
  }
  require(version >= oldestOperatorSet,
          "it does not use operator set " + std::to_string(oldestOperatorSet) + " or later");
  return version;
}

/// The one input that has no stored value. Older files list their weights among the inputs.
const onnx::ValueInfoProto& imageInputOf(const onnx::GraphProto& graph) {
  std::set<std::string_view> stored;
  for (const onnx::TensorProto& constant : graph.initializer()) stored.insert(constant.name());
  const auto isOpen = [&](const onnx::ValueInfoProto& input) { return !stored.contains(input.name()); };
  require(std::ranges::count_if(graph.input(), isOpen) == 1, "it does not have exactly one input");
  return *std::ranges::find_if(graph.input(), isOpen);
}

/// The size that `input` declares for an axis, or `fallback` if it leaves that open.
std::int64_t declaredSize(const onnx::ValueInfoProto& input, int axis, std::int64_t fallback) {
  // Protobuf gives defaults for fields that are not set, so a missing shape and a symbolic size
  // both end at the fallback.
  const onnx::TensorShapeProto& shape = input.type().tensor_type().shape();
  return axis < shape.dim_size() && shape.dim(axis).dim_value() > 0 ? shape.dim(axis).dim_value() : fallback;
}

TensorShape pictureShapeOf(const onnx::ValueInfoProto& input) {
  const onnx::TypeProto::Tensor& type = input.type().tensor_type();
  require(type.elem_type() == onnx::TensorProto::FLOAT && (!type.has_shape() || type.shape().dim_size() == 4) &&
              declaredSize(input, 1, Raster::channels) == Raster::channels,
          "its input '" + input.name() + "' is not an RGB image of 32-bit numbers with the channels first");
  return {Raster::channels, static_cast<std::size_t>(declaredSize(input, 2, usualSide)),
          static_cast<std::size_t>(declaredSize(input, 3, usualSide))};
}

/// The graph that starts from the picture that `input` declares. A refusal names the input and its shape.
NetworkGraph graphFrom(const onnx::ValueInfoProto& input) {
  const TensorShape shape = pictureShapeOf(input);
  try {
    return NetworkGraph(shape);
  } catch (const KBError& refusal) {
    throw KBError("at its input '" + input.name() + "' of " + std::to_string(shape.channels) + " by " +
                  std::to_string(shape.height) + " by " + std::to_string(shape.width) + " values, " + refusal.what());
  }
}

operations::Scale imageNetNormalisation() {
  // Rewrites (x - mean) / deviation as x * factor + offset, the form that a scale layer takes. For
  // the first channel, the factor is 1 / 0.229, about 4.367, and the offset -0.485 / 0.229, about
  // -2.118.
  operations::Scale scale;
  for (std::size_t channel = 0; channel < Raster::channels; ++channel) {
    scale.factors.push_back(1 / imageNetDeviations[channel]);
    scale.offsets.push_back(-imageNetMeans[channel] / imageNetDeviations[channel]);
  }
  return scale;
}

void translate(const onnx::NodeProto& description, Translation& translation) {
  // Looked up outside the `try`, so that the refusal of an unknown operator is not prefixed with
  // the node's name.
  const Translator translator = translatorOf(description);
  try {
    Node node(description, translation);
    translator(node);
  } catch (const KBError& refusal) {
    throw KBError("at the " + description.op_type() + " node '" + description.name() + "', " + refusal.what());
  }
}

ImageNetwork translated(const onnx::ModelProto& model, std::size_t fileSize) {
  const onnx::GraphProto& source = model.graph();
  const onnx::ValueInfoProto& input = imageInputOf(source);
  Translation translation{.graph = graphFrom(input),
                          .operatorSet = operatorSetOf(model),
                          .declaredBatch = declaredSize(input, 0, 1),
                          .weightsLeft = fileSize * weightsForEachByte};
  // Nodes that read the input by name get the normalised picture, not the raw one. It has to be
  // defined before the nodes, as they can only use names that are already known.
  translation.define(input.name(), {translation.graph.add(imageNetNormalisation(), {NetworkGraph::input}), 4});
  for (const onnx::TensorProto& constant : source.initializer()) translation.define(constant.name(), constant);
  for (const onnx::NodeProto& node : source.node()) translate(node, translation);

  ImageNetwork::TensorNames names;
  for (const auto& [name, tensor] : translation.tensors) names.emplace(name, tensor.id);
  // `names` holds computed tensors only, so a first output that is a stored constant is refused as
  // well.
  require(source.output_size() > 0 && names.contains(source.output(0).name()),
          "it has no output that is computed from the image");
  return {std::move(translation.graph), std::move(names), source.output(0).name()};
}

}  // namespace

ImageNetwork importOnnx(std::string_view contents, const std::string& path) {
  try {
    onnx::ModelProto model;
    // The size is checked before the cast, as the parser takes an `int`. Empty contents can parse
    // as an empty model, which `has_graph` then refuses.
    require(contents.size() <= std::numeric_limits<int>::max() &&
                model.ParseFromArray(contents.data(), static_cast<int>(contents.size())) && model.has_graph(),
            "it is damaged, or not an ONNX file");
    return translated(model, contents.size());
  } catch (const KBError& refusal) {
    // The clause can quote names from the file, whose bytes need not be valid UTF-8.
    throw KBError("The network '" + path + "' cannot be used: " + kembrik::repairedUTF8(refusal.what()) + ".");
  }
}

}  // namespace quenfold::inferra
