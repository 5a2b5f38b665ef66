#pragma once

#include <memory>
#include <span>
#include <vector>

#include <Inferra/NetworkGraph.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// A network that is ready to run: its kernels are chosen and its weights laid out for this processor.
///
/// It never changes, and copies share everything. Each run keeps to the calling thread, so any number of threads can
/// run one network at once and all get the same answers.
class Network {
 public:
  /// The part of `graph` that leads to `outputs`. Throws `KBError` if there are none, or one is not in the graph.
  Network(const NetworkGraph& graph, const std::vector<TensorId>& outputs);

  /// The shape of what `run` takes.
  [[nodiscard]] TensorShape inputShape() const;
  /// The shapes of what `run` gives.
  [[nodiscard]] std::vector<TensorShape> outputShapes() const;

  /// The outputs for one input, all with their channels last. Throws `KBError` if `input` has the wrong size.
  /// Extreme weights can make values that are not finite.
  [[nodiscard]] std::vector<std::vector<float>> run(std::span<const float> input) const;

  /// Appends the network to an archive.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads and checks what `write` wrote. Throws the reader's error.
  [[nodiscard]] static Network read(kembrik::ArchiveReader& reader);

 private:
  struct Plan;
  std::shared_ptr<const Plan> plan_;
};

}  // namespace quenfold::inferra
