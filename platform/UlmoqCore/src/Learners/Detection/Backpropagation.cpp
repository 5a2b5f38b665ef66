/*
 * Turns a network into lists of oneDNN steps, forward and backward for each tensor, and runs them
 * on batches of a fixed number of images. The constructor walks the layers in order and binds
 * every step to its buffers. A round then fills the input, calls forward, reads the output, fills
 * its gradient, calls backward and reads the weight gradients. The filters, scales and biases are
 * views of the network's own weights, so a change made to these in place counts from the next
 * round on, but must not fall between forward and backward.
 */
#include "Learners/Detection/Backpropagation.hpp"

#include <deque>
#include <mutex>
#include <new>
#include <ranges>
#include <unordered_map>
#include <utility>
#include <vector>

#include <oneapi/dnnl/dnnl.hpp>

#include <Kembrik/HeldAtExit.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Room.hpp>

namespace quenfold::ulmoq::detection {
namespace {

using dnnl::algorithm;
using dnnl::memory;
using dnnl::prop_kind;
using Arguments = std::unordered_map<int, memory>;
using Layout = memory::format_tag;
using NumberType = memory::data_type;

/// The address space to leave for making a step, beyond its tensors: oneDNN writes its code, and crashes rather than
/// fails where it cannot map it. With this much left, no training of ours has crashed, whatever the limit.
constexpr std::size_t stepRoom = std::size_t{4} << 20;

/// `description` itself, once a limit on the address space is known to leave room for making its primitive.
const dnnl::primitive_desc_base& roomFor(const dnnl::primitive_desc_base& description) {
  if (!kembrik::hasRoomFor(stepRoom)) throw std::bad_alloc();
  return description;
}

// A primitive with the tensors it works on. Copies of a memory share one buffer, so steps pass
// results to each other by holding the same memory.
struct Step {
  Step(const dnnl::primitive_desc_base& description, Arguments given)
      : primitive(roomFor(description).get()), arguments(std::move(given)) {
    // The engine is taken from whichever argument comes first, so there must be at least one.
    const dnnl::engine engine = arguments.begin()->second.get_engine();
    arguments.emplace(DNNL_ARG_SCRATCHPAD, memory(description.scratchpad_desc(), engine));
  }

  dnnl::primitive primitive;
  Arguments arguments;
};
using Steps = std::deque<Step>;

/// One tensor, with the steps that compute it and those that pass its gradient on.
struct Node {
  memory value;
  memory gradient;  // none for the input
  Steps forward;
  // Steps that add up the gradient go to the front, before those that read it.
  Steps backward;
  // Whether a user has already claimed the gradient buffer itself.
  bool isUsed = false;
};

/// The scratch space that oneDNN provides belongs to the thread that made a step, and ours are run by any.
dnnl::primitive_attr withOwnScratch() {
  dnnl::primitive_attr attributes;
  attributes.set_scratchpad_mode(dnnl::scratchpad_mode::user);
  return attributes;
}

/// What `work` gives, where oneDNN's running out of memory becomes `std::bad_alloc`.
auto whereMemoryRunsOut(auto work) {
  try {
    return work();
  } catch (const dnnl::error& error) {
    if (error.status == dnnl_out_of_memory) throw std::bad_alloc();
    throw;
  }
}

memory::dim signedSize(std::size_t size) { return static_cast<memory::dim>(size); }

// A reorder changes the number type as well as the layout, so this also converts between single
// precision and bfloat16.
Step copying(const memory& from, const memory& to) {
  return {dnnl::reorder::primitive_desc(from, to, withOwnScratch()), {{DNNL_ARG_FROM, from}, {DNNL_ARG_TO, to}}};
}

// The sum may be the same memory as the left term, as it is where gradient shares are gathered.
Step adding(const memory& left, const memory& right, const memory& sum) {
  const dnnl::binary::desc operation(algorithm::binary_add, left.get_desc(), right.get_desc(), sum.get_desc());
  return {dnnl::binary::primitive_desc(operation, withOwnScratch(), sum.get_engine()),
          {{DNNL_ARG_SRC_0, left}, {DNNL_ARG_SRC_1, right}, {DNNL_ARG_DST, sum}}};
}

/// `from` in another format, which `steps` keep up to date.
memory converted(const memory& from, const memory::desc& format, Steps& steps) {
  // Layout and number type both count here. If they match, the result shares the buffer of `from`
  // and no step is added.
  if (from.get_desc() == format) return from;
  const memory to(format, from.get_engine());
  steps.push_back(copying(from, to));
  return to;
}

/// Where one more user of a tensor writes its share of the gradient. Further shares are added to the first.
memory gradientShareOf(Node& node) {
  // The first user writes straight into the gradient. With three users there are two more buffers
  // and two additions, which run once all three have written, as users come later in the node list
  // and so run earlier in the backward pass. The node must have a gradient, which the input lacks.
  if (!std::exchange(node.isUsed, true)) return node.gradient;
  const memory share(node.gradient.get_desc(), node.gradient.get_engine());
  node.backward.push_front(adding(node.gradient, share, node.gradient));
  return share;
}

std::span<float> numbersOf(const memory& batch, std::size_t image) {
  // Holds for single precision with the images one after another. A batch of 8 images with 3
  // channels of 4 by 4 has 384 numbers, so 48 for each, and image 2 starts at number 96.
  const std::size_t count = batch.get_desc().get_size() / sizeof(float) / batch.get_desc().dims()[0];
  return {static_cast<float*>(batch.get_data_handle()) + image * count, count};
}

}  // namespace

Precision fastestPrecision() {
  const auto needed = static_cast<unsigned>(dnnl::cpu_isa::avx512_core_bf16);
  const auto present = static_cast<unsigned>(dnnl::get_effective_cpu_isa());
  // The instruction sets are bit masks, so all needed bits must be present, and a richer set that
  // includes them passes too.
  return (present & needed) == needed ? Precision::bfloat16 : Precision::single;
}

// Everything that the steps point into. The gradients and statistics must never be resized after
// the first step is made, since the steps hold raw pointers to their numbers.
struct Backpropagation::Plan {
  [[nodiscard]] memory::desc formatOf(const Layer& layer, NumberType numbers) const {
    const auto [channels, height, width] = layer.shape;
    // oneDNN takes the sizes as images, channels, height, width whatever the layout. The tag alone
    // says that the channels of a pixel lie together.
    return {{images, signedSize(channels), signedSize(height), signedSize(width)}, numbers, Layout::nhwc};
  }

  /// One number for each channel, or no memory for no numbers.
  [[nodiscard]] memory view(std::span<float> numbers) const {
    // An empty descriptor is how oneDNN is told that a convolution has no bias.
    if (numbers.empty()) return {memory::desc(), engine};
    return {{{std::ssize(numbers)}, NumberType::f32, Layout::x}, engine, numbers.data()};
  }

  Node& addNode(const Layer& layer) {
    // Value and gradient of every node stay allocated for the life of the plan, so memory grows
    // with the layers and with the images.
    return nodes.emplace_back(
        Node{.value = {formatOf(layer, type), engine}, .gradient = {formatOf(layer, type), engine}});
  }

  Node& addInput(const Layer& layer);
  Node& addConvolution(const Layer& layer, Node& source, Slice biases);
  Node& addNormalizationAndReLU(const Layer& layer, Node& source);
  Node& addSum(const Layer& layer, Node& left, Node& right);
  Node& addUpsampling(const Layer& layer, Node& source);
  Node& addLayer(const Layer& layer, const std::vector<Node*>& earlier);
  void addOutput(const Layer& layer, Node& last);

  void run(const Steps& steps) {
    // Must match the limit under which the constructor made the steps.
    const kembrik::ThreadLimit alone(1);
    whereMemoryRunsOut([&] {
      for (const Step& step : steps) step.primitive.execute(stream, step.arguments);
      // The buffers may be read only once the stream has finished.
      stream.wait();
    });
  }

  memory::dim images;
  NumberType type;
  Normalization normalization;
  std::span<float> weights;
  // Laid out like the weights, so a layer's slices find its numbers in both.
  std::vector<float> gradients;
  // A copy, so batch statistics written by the forward pass leave the network's own untouched.
  std::vector<float> statistics;
  dnnl::engine engine{dnnl::engine::kind::cpu, 0};
  dnnl::stream stream{engine};
  // A deque, because nodes are referred to by address while more are appended, and a vector would
  // move them.
  std::deque<Node> nodes;
  // These are in single precision whatever the type of the nodes, so callers never meet bfloat16.
  memory input, output, outputGradient;
};

Node& Backpropagation::Plan::addInput(const Layer& layer) {
  input = memory(formatOf(layer, NumberType::f32), engine);
  Node& node = nodes.emplace_back();
  // In single precision the node's value is the input buffer itself and there is no step. The
  // gradient stays empty, which tells the first convolution to stop there.
  node.value = converted(input, formatOf(layer, type), node.forward);
  return node;
}

Node& Backpropagation::Plan::addConvolution(const Layer& layer, Node& source, Slice biases) {
  constexpr auto direct = algorithm::convolution_direct;
  Node& node = addNode(layer);
  const memory::desc from = source.value.get_desc();
  const memory::desc to = node.value.get_desc();
  // Output channels come first, then input channels, although the weights are stored in the order
  // height, width, input, output.
  const memory::dims sizes{to.dims()[1], from.dims()[1], layer.side, layer.side};
  const memory::dims strides{layer.stride, layer.stride};
  // With a side of 3, the padding of 1 keeps a width of 64 at stride 1 and halves it to 32 at
  // stride 2.
  const memory::dims padding{layer.side / 2, layer.side / 2};
  // Leaves oneDNN to choose the layout it is fastest with, hence the conversions of the filters
  // below.
  const memory::desc anyLayout(sizes, type, Layout::any);
  const memory::desc ourLayout(sizes, NumberType::f32, Layout::hwio);
  const memory filters(ourLayout, engine, layer.filters.of(weights).data());
  const memory bias = view(biases.of(weights));

  const dnnl::convolution_forward::primitive_desc forward(
      {prop_kind::forward_training, direct, from, anyLayout, bias.get_desc(), to, strides, padding, padding},
      withOwnScratch(), engine);
  // The arguments are evaluated before the push, so a conversion of the filters lands in the list
  // ahead of the convolution that reads it. It runs in every forward pass and so picks up changed
  // weights.
  node.forward.push_back({forward,
                          {{DNNL_ARG_SRC, source.value},
                           {DNNL_ARG_WEIGHTS, converted(filters, forward.weights_desc(), node.forward)},
                           {DNNL_ARG_BIAS, bias},
                           {DNNL_ARG_DST, node.value}}});

  // The filter gradients are asked for in single precision even where the tensors are bfloat16.
  const dnnl::convolution_backward_weights::primitive_desc toWeights(
      {direct, from, {sizes, NumberType::f32, Layout::any}, bias.get_desc(), to, strides, padding, padding},
      withOwnScratch(), engine, forward);
  const memory filterGradients(toWeights.diff_weights_desc(), engine);
  node.backward.push_back({toWeights,
                           {{DNNL_ARG_SRC, source.value},
                            {DNNL_ARG_DIFF_DST, node.gradient},
                            {DNNL_ARG_DIFF_WEIGHTS, filterGradients},
                            {DNNL_ARG_DIFF_BIAS, view(biases.of(gradients))}}});
  // This overwrites the earlier gradients instead of adding to them, so each backward pass leaves
  // those of its own batch.
  node.backward.push_back(copying(filterGradients, {ourLayout, engine, layer.filters.of(gradients).data()}));
  // Only the input has no gradient, and nothing needs one for the pictures.
  if (!source.gradient) return node;

  const dnnl::convolution_backward_data::primitive_desc toSource(
      {direct, from, anyLayout, to, strides, padding, padding}, withOwnScratch(), engine, forward);
  // The layout wanted here may differ from that of the forward pass, so the filters are converted
  // separately, again ahead of their reader. The share of the gradient may add a step to the
  // source's list, not to this one.
  node.backward.push_back({toSource,
                           {{DNNL_ARG_DIFF_DST, node.gradient},
                            {DNNL_ARG_WEIGHTS, converted(filters, toSource.weights_desc(), node.backward)},
                            {DNNL_ARG_DIFF_SRC, gradientShareOf(source)}}});
  return node;
}

Node& Backpropagation::Plan::addNormalizationAndReLU(const Layer& layer, Node& source) {
  using Flags = dnnl::normalization_flags;
  // With fixed normalisation the means and variances are read from the statistics. Otherwise they
  // are computed from the batch and written there. The fused ReLU needs the workspace, where the
  // forward pass notes what the backward pass must know of it.
  const Flags flags = Flags::use_scale | Flags::use_shift | Flags::fuse_norm_relu |
                      (normalization == Normalization::fixed ? Flags::use_global_stats : Flags::none);
  Node& node = addNode(layer);
  const memory::desc format = node.value.get_desc();
  const dnnl::batch_normalization_forward::primitive_desc forward(
      {prop_kind::forward_training, format, DraftNetwork::varianceFloor, flags}, withOwnScratch(), engine);
  const dnnl::batch_normalization_backward::primitive_desc backward(
      {prop_kind::backward, format, format, DraftNetwork::varianceFloor, flags}, withOwnScratch(), engine, forward);

  Arguments arguments{{DNNL_ARG_SRC, source.value},
                      {DNNL_ARG_SCALE, view(layer.scales.of(weights))},
                      {DNNL_ARG_SHIFT, view(layer.biases.of(weights))},
                      {DNNL_ARG_MEAN, view(layer.means.of(statistics))},
                      {DNNL_ARG_VARIANCE, view(layer.variances.of(statistics))},
                      {DNNL_ARG_WORKSPACE, {forward.workspace_desc(), engine}}};
  // The step gets its own copy of the arguments, and the destination is added to that copy alone.
  // The shared ones, workspace included, then serve the backward step.
  node.forward.emplace_back(forward, arguments).arguments.emplace(DNNL_ARG_DST, node.value);
  arguments.insert({{DNNL_ARG_DIFF_DST, node.gradient},
                    {DNNL_ARG_DIFF_SRC, gradientShareOf(source)},
                    {DNNL_ARG_DIFF_SCALE, view(layer.scales.of(gradients))},
                    {DNNL_ARG_DIFF_SHIFT, view(layer.biases.of(gradients))}});
  node.backward.emplace_back(backward, arguments);
  return node;
}

Node& Backpropagation::Plan::addSum(const Layer& layer, Node& left, Node& right) {
  Node& node = addNode(layer);
  node.forward.push_back(adding(left.value, right.value, node.value));
  // A sum passes its gradient unchanged to both terms. If both are the same node, it claims two
  // shares, which add up to twice the gradient.
  for (Node* term : {&left, &right}) node.backward.push_back(copying(node.gradient, gradientShareOf(*term)));
  return node;
}

Node& Backpropagation::Plan::addUpsampling(const Layer& layer, Node& source) {
  constexpr auto nearest = algorithm::resampling_nearest;
  Node& node = addNode(layer);
  const memory::desc from = source.value.get_desc();
  const memory::desc to = node.value.get_desc();
  const dnnl::resampling_forward::primitive_desc forward({prop_kind::forward_training, nearest, from, to},
                                                         withOwnScratch(), engine);
  // The gradients of all pixels copied from one source pixel are summed there, four of them when
  // both sides double.
  const dnnl::resampling_backward::primitive_desc backward({nearest, from, to}, withOwnScratch(), engine, forward);
  node.forward.push_back({forward, {{DNNL_ARG_SRC, source.value}, {DNNL_ARG_DST, node.value}}});
  node.backward.push_back(
      {backward, {{DNNL_ARG_DIFF_DST, node.gradient}, {DNNL_ARG_DIFF_SRC, gradientShareOf(source)}}});
  return node;
}

Node& Backpropagation::Plan::addLayer(const Layer& layer, const std::vector<Node*>& earlier) {
  // A layer names its inputs by their index among the layers, so they must come before it.
  const auto source = [&](std::size_t which) -> Node& { return *earlier[layer.inputs[which]]; };
  switch (layer.kind) {
    // This makes two nodes but returns only the second, so later layers see the normalised result.
    // The convolution goes without biases, as the normalisation has its own.
    case Layer::Kind::block: return addNormalizationAndReLU(layer, addConvolution(layer, source(0), {}));
    case Layer::Kind::projection: return addConvolution(layer, source(0), layer.biases);
    case Layer::Kind::sum: return addSum(layer, source(0), source(1));
    case Layer::Kind::upsampling: return addUpsampling(layer, source(0));
    case Layer::Kind::input: break;
  }
  return addInput(layer);
}

void Backpropagation::Plan::addOutput(const Layer& layer, Node& last) {
  output = converted(last.value, formatOf(layer, NumberType::f32), last.forward);
  outputGradient = memory(output.get_desc(), engine);
  // Goes to the front, since the layer's own backward steps read this gradient. It overwrites what
  // is there, so the last layer must not also feed another one.
  last.backward.push_front(copying(outputGradient, last.gradient));
}

// The plan keeps a view of the network's weights, which must outlive it and stay where they are.
// Running out of memory on the way ends in `std::bad_alloc`.
Backpropagation::Backpropagation(DraftNetwork& network, std::size_t images, Precision precision,
                                 Normalization normalization)
    : plan_(new Plan{.images = signedSize(images),
                     .type = precision == Precision::single ? NumberType::f32 : NumberType::bf16,
                     .normalization = normalization,
                     .weights = network.weights(),
                     .gradients = std::vector<float>(network.weights().size()),
                     .statistics = {network.statistics().begin(), network.statistics().end()}}) {
  const kembrik::ThreadLimit alone(1);  // steps are made for the number of threads that will run them
  static std::once_flag kind;
  const kembrik::HeldAtExit call(kind);  // as oneDNN's exit handlers release the tables that it chooses steps from
  whereMemoryRunsOut([&] {
    std::vector<Node*> results;
    // There is one entry for each layer, even where a layer makes two nodes, so the indices in
    // `inputs` fit.
    for (const Layer& layer : network.layers()) results.push_back(&plan_->addLayer(layer, results));
    plan_->addOutput(network.layers().back(), *results.back());
  });
}

// Defined here, where the plan is a complete type, as destroying it requires.
Backpropagation::Backpropagation(Backpropagation&&) noexcept = default;
Backpropagation::~Backpropagation() = default;

// A view to write into, with the channels of each pixel side by side. Its contents stay until
// overwritten.
std::span<float> Backpropagation::input(std::size_t image) { return numbersOf(plan_->input, image); }

void Backpropagation::forward() {
  // Nodes were added in the order of the layers, so each finds its sources already computed.
  for (const Node& node : plan_->nodes) plan_->run(node.forward);
}

std::span<const float> Backpropagation::output(std::size_t image) const { return numbersOf(plan_->output, image); }

// After a forward pass these are the batch's own means and variances, or with fixed normalisation
// still those copied from the network.
std::span<const float> Backpropagation::statistics() const { return plan_->statistics; }

// To be filled for every image before the backward pass, since an image left out keeps its
// previous numbers.
std::span<float> Backpropagation::outputGradient(std::size_t image) { return numbersOf(plan_->outputGradient, image); }

void Backpropagation::backward() {
  // In reverse, all users of a tensor have written their shares before its own steps add them up
  // and pass the gradient on.
  for (const Node& node : plan_->nodes | std::views::reverse) plan_->run(node.backward);
}

std::span<const float> Backpropagation::weightGradients() const { return plan_->gradients; }

}  // namespace quenfold::ulmoq::detection
