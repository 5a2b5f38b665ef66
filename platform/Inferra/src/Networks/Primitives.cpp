#include "Networks/Primitives.hpp"

#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include <oneapi/dnnl/dnnl.hpp>

#include <Kembrik/Error.hpp>
#include <Kembrik/HeldAtExit.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Room.hpp>

namespace quenfold::inferra {
namespace {

using Layout = dnnl::memory::format_tag;
using Arguments = std::unordered_map<int, dnnl::memory>;

const dnnl::engine& processor() {
  static const dnnl::engine engine(dnnl::engine::kind::cpu, 0);
  return engine;
}

/// The address space to leave for making a layer's primitive: oneDNN writes its code, and crashes rather than fails
/// where it cannot map it. With this much left, no training or network of ours has crashed, whatever the limit.
constexpr std::size_t primitiveRoom = std::size_t{4} << 20;

/// The result of `work`, done on this thread alone, with oneDNN's errors in the platform's form: `std::bad_alloc` where
/// memory ran out.
auto alone(auto work) {
  const kembrik::ThreadLimit limit(1);
  try {
    return work();
  } catch (const dnnl::error& error) {
    if (error.status == dnnl_out_of_memory) throw std::bad_alloc();
    throw KBError(std::string("A layer of the network cannot be run: ") + error.what() + ".");
  }
}

/// The same, for work that makes primitives of a `kind`: `std::bad_alloc` before it, too, where a limit on the address
/// space leaves too little room for their code. The end of the process waits for it, as oneDNN's exit handlers release
/// the tables that it chooses primitives from.
auto made(std::once_flag& kind, auto work) {
  if (!kembrik::hasRoomFor(primitiveRoom)) throw std::bad_alloc();
  const kembrik::HeldAtExit call(kind);
  return alone(work);
}

/// The first primitive of each kind sets up oneDNN's tables for that kind.
std::once_flag convolutions, sigmoids;

dnnl::memory::desc floats(std::initializer_list<std::size_t> sizes, Layout layout) {
  return {dnnl::memory::dims(sizes.begin(), sizes.end()), dnnl::memory::data_type::f32, layout};
}

dnnl::memory::desc channelsLast(const TensorShape& shape) {
  return floats({1, shape.channels, shape.height, shape.width}, Layout::nhwc);
}

dnnl::memory viewOf(const dnnl::memory::desc& layout, const float* values) {
  return {layout, processor(), const_cast<float*>(values)};
}

dnnl::memory copyOf(const std::vector<float>& values, const dnnl::memory::desc& from, const dnnl::memory::desc& to) {
  dnnl::memory source = viewOf(from, values.data());
  dnnl::memory copy(to, processor());
  dnnl::stream stream(processor());
  dnnl::reorder(source, copy).execute(stream, source, copy);
  stream.wait();
  return copy;
}

/// A primitive that brings no scratch space of its own can be run by several threads at once.
dnnl::primitive_attr shareable() {
  dnnl::primitive_attr attributes;
  attributes.set_scratchpad_mode(dnnl::scratchpad_mode::user);
  return attributes;
}

Kernel kernelOf(const dnnl::primitive_desc& choice, Arguments constants = {}) {
  return [primitive = dnnl::primitive(choice), choice, constants = std::move(constants)](
             std::span<const float* const> inputs, float* result) {
    alone([&] {
      Arguments arguments = constants;
      arguments.emplace(DNNL_ARG_SRC, viewOf(choice.src_desc(), inputs.front()));
      arguments.emplace(DNNL_ARG_DST, viewOf(choice.dst_desc(), result));
      arguments.emplace(DNNL_ARG_SCRATCHPAD, dnnl::memory(choice.scratchpad_desc(), processor()));
      dnnl::stream stream(processor());
      primitive.execute(stream, arguments);
      stream.wait();
    });
  };
}

}  // namespace

Kernel convolutionKernel(const operations::Convolution& convolution, const TensorShape& input,
                         const TensorShape& result) {
  const WindowAxis& down = convolution.window.vertical;
  const WindowAxis& across = convolution.window.horizontal;
  const std::size_t groups = convolution.groups;
  const auto filters = [&](Layout plain, Layout grouped) {
    return groups == 1
               ? floats({result.channels, input.channels, down.size, across.size}, plain)
               : floats({groups, result.channels / groups, input.channels / groups, down.size, across.size}, grouped);
  };
  return made(convolutions, [&] {
    const dnnl::memory::desc biases = floats({result.channels}, Layout::x);
    const dnnl::convolution_forward::primitive_desc choice({dnnl::prop_kind::forward_inference,
                                                            dnnl::algorithm::convolution_direct,
                                                            channelsLast(input),
                                                            filters(Layout::any, Layout::any),
                                                            biases,
                                                            channelsLast(result),
                                                            {down.stride, across.stride},
                                                            {down.dilation - 1, across.dilation - 1},
                                                            {down.padBefore, across.padBefore},
                                                            {down.padAfter, across.padAfter}},
                                                           shareable(), processor());
    const dnnl::memory::desc stored = filters(Layout::oihw, Layout::goihw);
    return kernelOf(choice, {{DNNL_ARG_WEIGHTS, copyOf(convolution.weights, stored, choice.weights_desc())},
                             {DNNL_ARG_BIAS, copyOf(convolution.biases, biases, biases)}});
  });
}

Kernel sigmoidKernel(std::size_t size) {
  return made(sigmoids, [&] {
    return kernelOf(dnnl::eltwise_forward::primitive_desc(
        {dnnl::prop_kind::forward_inference, dnnl::algorithm::eltwise_logistic, floats({size}, Layout::x)}, shareable(),
        processor()));
  });
}

}  // namespace quenfold::inferra
