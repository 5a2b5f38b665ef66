/*
 * Holds the state of an import and gives nodes checked access to it. `Translation` keeps computed
 * tensors and stored constants in two maps that share one set of names. `Node` resolves its inputs
 * by name in these maps, decodes constants only when they are asked for, and appends layers to the
 * graph. Constants are kept as pointers into the parsed model, which has to outlive them.
 */
#include "Onnx/Translation.hpp"

#include <algorithm>
#include <utility>

#include <Kembrik/Error.hpp>

namespace quenfold::inferra::onnx_import {
namespace {

/// The values of `constant`, which come either as raw bytes or in the field `listed`.
template <class Number>
std::vector<Number> valuesOf(const onnx::TensorProto& constant, const auto& listed) {
  const std::string& raw = constant.raw_data();
  std::vector<Number> values(listed.begin(), listed.end());
  // Raw bytes, where present, replace the listed values.
  if (!raw.empty()) {
    values.resize(raw.size() / sizeof(Number));
    raw.copy(reinterpret_cast<char*>(values.data()), values.size() * sizeof(Number));
  }
  // Counted in floating point, as a product of sizes from the file could overflow an integer: 2^32
  // by 2^32 would wrap to 0 in 64 bits. Negative sizes count as 0 and are refused, while a
  // constant without axes calls for one value.
  double count = 1;
  for (const std::int64_t size : constant.dims()) count *= static_cast<double>(std::max<std::int64_t>(size, 0));
  require(count > 0 && count == static_cast<double>(values.size()),
          "a constant is empty, or has not as many values as its shape calls for");
  return values;
}

void requireNew(const Translation& translation, const std::string& name) {
  // `emplace` would silently keep the older of two entries, so a repeated name has to be refused
  // first.
  require(!translation.tensors.contains(name) && !translation.constants.contains(name),
          "two tensors are named '" + name + "'");
}

}  // namespace

void require(bool holds, std::string_view problem) {
  // Callers build the text before the check is made, so it has to be valid to build even where the
  // check passes.
  if (!holds) throw KBError(std::string(problem));
}

void Translation::define(const std::string& name, Tensor tensor) {
  requireNew(*this, name);
  tensors.emplace(name, tensor);
}

void Translation::define(const std::string& name, const onnx::TensorProto& constant) {
  requireNew(*this, name);
  require(constant.data_location() != onnx::TensorProto::EXTERNAL && constant.external_data().empty(),
          "the weights '" + name + "' are kept in another file, which is not supported");
  // Only the address is kept, so `constant` must not be a temporary.
  constants.emplace(name, &constant);
}

const onnx::AttributeProto* Node::attribute(std::string_view name) const {
  for (const onnx::AttributeProto& attribute : node_.attribute()) {
    if (attribute.name() == name) return &attribute;
  }
  return nullptr;
}

std::int64_t Node::integer(std::string_view name, std::int64_t fallback) const {
  const onnx::AttributeProto* given = attribute(name);
  return given != nullptr ? given->i() : fallback;
}

float Node::number(std::string_view name, float fallback) const {
  const onnx::AttributeProto* given = attribute(name);
  return given != nullptr ? given->f() : fallback;
}

Integers Node::integers(std::string_view name, Integers fallback) const {
  const onnx::AttributeProto* given = attribute(name);
  if (given == nullptr) return fallback;
  // The fallback also sets the number of integers: with {1, 1}, an attribute that lists three is
  // refused.
  require(given->ints_size() == std::ssize(fallback), "its '" + given->name() + "' does not suit a picture's two axes");
  return {given->ints().begin(), given->ints().end()};
}

const std::string& Node::nameOf(int input) const {
  // ONNX marks an optional input that is left out by an empty name. `isConstant` comes through
  // here too, so ask `has` first about an input that may be missing.
  require(has(input), "it lacks an input");
  return node_.input(input);
}

Tensor Node::tensor(int input) const {
  const auto found = translation_.tensors.find(nameOf(input));
  require(found != translation_.tensors.end(), "its input '" + nameOf(input) + "' is not computed from the image");
  return found->second;
}

const onnx::TensorProto& Node::stored(int input) const {
  require(isConstant(input), "its input '" + nameOf(input) + "' is not a constant");
  return *translation_.constants.at(nameOf(input));
}

Constant Node::constant(int input) {
  const onnx::TensorProto& constant = stored(input);
  require(constant.data_type() == onnx::TensorProto::FLOAT,
          "its input '" + nameOf(input) + "' does not hold single-precision numbers");
  std::vector<float> values = valuesOf<float>(constant, constant.float_data());
  // Compared before the subtraction, as the unsigned budget would otherwise wrap around. Each
  // reading counts, so a constant that three nodes use is charged three times.
  require(values.size() <= translation_.weightsLeft, "it uses weights that are shared too often");
  translation_.weightsLeft -= values.size();
  return {{constant.dims().begin(), constant.dims().end()}, std::move(values)};
}

Integers Node::integerConstant(int input) const {
  const onnx::TensorProto& constant = stored(input);
  require(constant.data_type() == onnx::TensorProto::INT64,
          "its input '" + nameOf(input) + "' does not hold 64-bit integers");
  return valuesOf<std::int64_t>(constant, constant.int64_data());
}

Tensor Node::apply(Operation operation, const std::vector<Tensor>& inputs) {
  std::vector<TensorId> ids;
  for (const Tensor& input : inputs) {
    // Also compares the first input with itself, which is harmless. `inputs` must not be empty, as
    // the result takes its rank from the first one.
    require(input.rank == inputs.front().rank, "its inputs differ in their number of axes");
    ids.push_back(input.id);
  }
  return {translation_.graph.add(std::move(operation), std::move(ids)), inputs.front().rank};
}

}  // namespace quenfold::inferra::onnx_import
