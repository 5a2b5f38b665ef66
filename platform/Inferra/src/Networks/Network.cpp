/*
 * Runs a graph of layers on an input and returns the values of chosen tensors. Construction makes
 * a plan: a graph reduced to the layers that the outputs need, with a kernel for each and the last
 * use of each tensor. A run goes through the layers in order and frees each buffer once nothing
 * later needs it. The plan does not change after it is built, and a run keeps its buffers to
 * itself.
 */
#include <algorithm>
#include <limits>
#include <new>

#include <Inferra/Network.hpp>
#include <Kembrik/Error.hpp>

#include "Networks/Kernels.hpp"

namespace quenfold::inferra {
namespace {

// Both the allocation and the deleter use this, since memory from an aligned new must be deleted
// with the same alignment.
constexpr std::align_val_t cacheLine{64};

/// Room for a tensor's values, aligned as the kernels like it and not cleared.
using Buffer = std::unique_ptr<float, decltype([](float* values) { ::operator delete(values, cacheLine); })>;

Buffer bufferFor(const TensorShape& shape) {
  return Buffer(static_cast<float*>(::operator new(shape.size() * sizeof(float), cacheLine)));
}

// Tensor 0 is the input and no layer makes it, so 0 is free to mean that a tensor has no use.
constexpr std::size_t never = 0;
constexpr std::size_t atTheEnd = std::numeric_limits<std::size_t>::max();

/// For each tensor, the last one on the way to `outputs` that is made from it.
std::vector<std::size_t> lastUses(const NetworkGraph& graph, const std::vector<TensorId>& outputs) {
  std::vector<std::size_t> uses(graph.layers().size() + 1, never);
  for (const TensorId output : outputs) uses[output] = atTheEnd;
  // Going backwards settles a tensor's use before its inputs are marked, as layers take only
  // earlier tensors. If 2 and 3 are both made from 1 and only 2 is wanted, 3 stays at `never` and
  // the last use of 1 is 2.
  for (std::size_t tensor = graph.layers().size(); tensor > 0; --tensor) {
    if (uses[tensor] == never) continue;
    for (const TensorId input : graph.layers()[tensor - 1].inputs) uses[input] = std::max(uses[input], tensor);
  }
  return uses;
}

std::vector<TensorShape> shapesOf(const std::vector<TensorId>& tensors, const NetworkGraph& graph) {
  std::vector<TensorShape> shapes;
  for (const TensorId tensor : tensors) shapes.push_back(graph.shapeOf(tensor));
  return shapes;
}

bool areOutputsOf(const NetworkGraph& graph, const std::vector<TensorId>& outputs) {
  // The test for emptiness must come first, because max needs at least one element.
  return !outputs.empty() && outputs.size() <= graph.layers().size() + 1 && graph.contains(std::ranges::max(outputs));
}

}  // namespace

struct Network::Plan {
  Plan(const NetworkGraph& whole, const std::vector<TensorId>& wanted) : graph(whole.shapeOf(NetworkGraph::input)) {
    const std::vector<std::size_t> uses = lastUses(whole, wanted);
    // Maps old tensor numbers to new ones. The inputs of a needed layer are needed too and come
    // earlier, so their numbers are set by the time it is added.
    std::vector<TensorId> numbers(uses.size(), NetworkGraph::input);
    const auto renumbered = [&](std::vector<TensorId> tensors) {
      for (TensorId& tensor : tensors) tensor = numbers[tensor];
      return tensors;
    };
    for (std::size_t tensor = 1; tensor < uses.size(); ++tensor) {
      const NetworkGraph::Layer& layer = whole.layers()[tensor - 1];
      if (uses[tensor] != never) numbers[tensor] = graph.add(layer.operation, renumbered(layer.inputs));
    }
    outputs = renumbered(wanted);
    // Worked out again, because the first uses count in the numbers of the whole graph.
    lastUse = lastUses(graph, outputs);

    TensorId result = NetworkGraph::input;
    for (const NetworkGraph::Layer& layer : graph.layers()) {
      // Kernels may refer to operations inside `graph`, so they are made once it is complete:
      // adding a layer later could move the operations. Copying a plan would leave its kernels
      // tied to the old one.
      kernels.push_back(kernelFor(layer.operation, shapesOf(layer.inputs, graph), graph.shapeOf(++result)));
    }
  }

  NetworkGraph graph;
  std::vector<TensorId> outputs;
  std::vector<std::size_t> lastUse;  // by tensor
  std::vector<Kernel> kernels;       // by layer
};

Network::Network(const NetworkGraph& graph, const std::vector<TensorId>& outputs) {
  if (!areOutputsOf(graph, outputs)) throw KBError("The outputs of a network must be tensors of its graph.");
  plan_ = std::make_shared<const Plan>(graph, outputs);
}

TensorShape Network::inputShape() const { return plan_->graph.shapeOf(NetworkGraph::input); }

std::vector<TensorShape> Network::outputShapes() const { return shapesOf(plan_->outputs, plan_->graph); }

std::vector<std::vector<float>> Network::run(std::span<const float> input) const {
  if (input.size() != inputShape().size()) throw KBError("The network's input has the wrong number of values.");
  const NetworkGraph& graph = plan_->graph;
  std::vector<Buffer> buffers(graph.layers().size() + 1);
  const auto valuesOf = [&](TensorId tensor) { return tensor == graph.input ? input.data() : buffers[tensor].get(); };

  std::vector<const float*> operands;
  for (TensorId result = 1; result < buffers.size(); ++result) {
    const std::vector<TensorId>& inputs = graph.layers()[result - 1].inputs;
    operands.resize(inputs.size());
    std::ranges::transform(inputs, operands.begin(), valuesOf);
    // The memory starts uninitialised, so a kernel has to write every value of its result.
    buffers[result] = bufferFor(graph.shapeOf(result));
    plan_->kernels[result - 1](operands, buffers[result].get());
    for (const TensorId used : inputs) {
      // Outputs are marked `atTheEnd`, which matches no layer, so they last until they are copied.
      // For the input, or a tensor listed twice, the reset finds an empty buffer and does nothing.
      if (plan_->lastUse[used] == result) buffers[used].reset();
    }
  }

  std::vector<std::vector<float>> results;
  for (const TensorId output : plan_->outputs) {
    results.emplace_back(valuesOf(output), valuesOf(output) + graph.shapeOf(output).size());
  }
  return results;
}

void Network::write(kembrik::ArchiveWriter& writer) const {
  // This writes the reduced graph, with the outputs in its numbering, so layers that no output
  // needed are not in the file.
  plan_->graph.write(writer);
  writer.writeArray(plan_->outputs);
}

Network Network::read(kembrik::ArchiveReader& reader) {
  const NetworkGraph graph = NetworkGraph::read(reader);
  const std::vector<TensorId> outputs = reader.readArray<TensorId>();
  reader.require(areOutputsOf(graph, outputs), "a network's outputs are not tensors of its graph");
  return {graph, outputs};
}

}  // namespace quenfold::inferra
