/*
 * Writes a network's graph to an archive and reads it back. One list of fields for each type
 * serves both directions, with a visitor that either writes a field or fills it and goes into
 * nested types by itself. Reading builds the graph through its own constructor and `add`, so a
 * file passes the same checks as a graph made in code.
 */
#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

#include <Inferra/NetworkGraph.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

using namespace operations;

/// Passes each stored field of `value` to `visit`, in the order of the file, for writing and reading alike.
template <class Value, class Visit>
void forEachField(Value& value, Visit& visit) {
  using Type = std::remove_const_t<Value>;
  // A fold over the comma runs from left to right, so the fields are visited in the order listed.
  const auto all = [&](auto&... fields) { (visit(fields), ...); };
  if constexpr (std::same_as<Type, TensorShape>) {
    all(value.channels, value.height, value.width);
  } else if constexpr (std::same_as<Type, WindowAxis>) {
    all(value.size, value.stride, value.padBefore, value.padAfter, value.dilation);
  } else if constexpr (std::same_as<Type, Window>) {
    all(value.vertical, value.horizontal);
  } else if constexpr (std::same_as<Type, Convolution>) {
    all(value.window, value.weights, value.biases, value.groups);
  } else if constexpr (std::same_as<Type, Clamp>) {
    all(value.low, value.high);
  } else if constexpr (std::same_as<Type, Scale>) {
    all(value.factors, value.offsets);
  } else if constexpr (std::same_as<Type, Pooling>) {
    all(value.window, value.kind);
  } else if constexpr (std::same_as<Type, Reshape>) {
    all(value.shape);
  } else {
    // A type with fields that has no branch above stops the build here, instead of losing its
    // fields without notice.
    static_assert(std::is_empty_v<Type>);
  }
}

struct FieldWriter {
  kembrik::ArchiveWriter& writer;

  void operator()(const std::vector<float>& numbers) { writer.writeArray(numbers); }
  void operator()(Pooling::Kind kind) { writer.writeCase(kind); }
  template <class Value>
  void operator()(const Value& value) {
    // Plain numbers end the recursion. Weights and pooling kinds have overloads of their own,
    // which are preferred to this template.
    if constexpr (kembrik::ArchivedNumber<Value>) {
      writer.write<Value>(value);
    } else {
      forEachField(value, *this);
    }
  }
};

struct FieldReader {
  kembrik::ArchiveReader& reader;

  void operator()(std::vector<float>& numbers) { numbers = reader.readArray<float>(); }
  void operator()(Pooling::Kind& kind) { kind = reader.readCase(Pooling::Kind::averageWithPadding); }
  template <class Value>
  void operator()(Value& value) {
    if constexpr (kembrik::ArchivedNumber<Value>) {
      value = reader.read<Value>();
    } else {
      forEachField(value, *this);
    }
  }
};

template <std::size_t Index = 0>
Operation operationNumbered(std::size_t number, const kembrik::ArchiveReader& reader) {
  if constexpr (Index == std::variant_size_v<Operation>) {
    reader.fail("a layer is of an unknown kind");
  } else {
    // Turns a number known only at run time into a type by trying each index in turn, so 2 is
    // compared with 0, 1 and 2. The operation starts with default fields, which the caller fills
    // in. The order of the kinds in Operation is thus part of the file format.
    return number == Index ? Operation(std::in_place_index<Index>) : operationNumbered<Index + 1>(number, reader);
  }
}

/// The result of `change`, whose refusal becomes the reader's error.
auto blamingFile(const kembrik::ArchiveReader& reader, auto change) {
  try {
    return change();
  } catch (const KBError& refusal) {
    // `fail` has to throw, since no value is returned on this path.
    reader.fail(refusal.what());
  }
}

}  // namespace

void NetworkGraph::write(kembrik::ArchiveWriter& writer) const {
  FieldWriter writeField{writer};
  writeField(shapeOf(input));
  writer.writeCount(layers_.size());
  for (const Layer& layer : layers_) {
    writer.write<std::uint8_t>(static_cast<std::uint8_t>(layer.operation.index()));
    // Visiting selects the fields by the kind, which is why its number has to be written first.
    std::visit(writeField, layer.operation);
    writer.writeArray(layer.inputs);
  }
}

NetworkGraph NetworkGraph::read(kembrik::ArchiveReader& reader) {
  FieldReader readField{reader};
  TensorShape inputShape;
  readField(inputShape);
  NetworkGraph graph = blamingFile(reader, [&] { return NetworkGraph(inputShape); });
  for (std::size_t left = reader.readCount(); left > 0; --left) {
    Operation operation = operationNumbered(reader.read<std::uint8_t>(), reader);
    std::visit(readField, operation);
    std::vector<TensorId> inputs = reader.readArray<TensorId>();
    // Adding layers one by one lets a layer refer only to tensors already read. The returned
    // number is not needed, since layer n of the file, counted from 1, makes tensor n.
    blamingFile(reader, [&] { return graph.add(std::move(operation), std::move(inputs)); });
  }
  return graph;
}

}  // namespace quenfold::inferra
