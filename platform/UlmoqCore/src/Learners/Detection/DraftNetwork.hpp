#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <Inferra/DetectionMap.hpp>
#include <Inferra/Network.hpp>
#include <Kembrik/Random.hpp>

namespace quenfold::ulmoq::detection {

/// A layer's share of numbers that the whole network keeps end to end.
struct Slice {
  std::size_t first = 0;
  std::size_t count = 0;

  template <class Numbers>
  [[nodiscard]] auto of(Numbers& numbers) const {
    return std::span(numbers).subspan(first, count);
  }
};

struct Layer {
  enum class Kind {
    input,
    block,       ///< A 3 by 3 convolution, batch normalisation and ReLU.
    projection,  ///< A linear 1 by 1 convolution.
    sum,
    upsampling  ///< Twice the height and width, by repetition.
  };

  Kind kind;
  /// The positions of earlier layers.
  std::vector<std::size_t> inputs;
  /// The size of its result.
  inferra::TensorShape shape;
  std::uint32_t side = 1;
  std::uint32_t stride = 1;
  /// Of the weights. The filters lie by row, column, input channel and output channel.
  Slice filters, scales, biases;
  /// Of the statistics.
  Slice means, variances;
};

/// The detector's network while it is trained.
///
/// Five convolutions halve the picture in turn, the last three followed by a residual convolution. Their results are
/// merged from the coarsest to the finest, where two more convolutions lead to the detection map.
class DraftNetwork {
 public:
  /// The canvas's sides must be multiples of this.
  static constexpr std::size_t coarsestStride = 32;
  /// Added to a variance before its root is taken.
  static constexpr float varianceFloor = 1e-5f;

  /// A network with random weights.
  DraftNetwork(inferra::Canvas canvas, std::size_t classes, kembrik::Random random);

  /// The input comes first, and the detection map last.
  [[nodiscard]] const std::vector<Layer>& layers() const { return layers_; }
  /// What training adjusts.
  [[nodiscard]] std::span<float> weights() { return weights_; }
  /// What the blocks of the finished network normalise with.
  [[nodiscard]] std::span<float> statistics() { return statistics_; }

  /// The finished network, with its normalisation folded into the convolutions.
  [[nodiscard]] inferra::Network exported() const;

 private:
  // Each returns the position of its last layer.
  std::size_t add(Layer layer);
  std::size_t addConvolution(Layer layer, std::size_t channels);
  std::size_t addBlock(std::size_t input, std::size_t channels, std::uint32_t stride);
  std::size_t addProjection(std::size_t input, std::size_t channels);
  std::size_t addSum(std::size_t left, std::size_t right);
  std::size_t addUpsampling(std::size_t input);
  /// A halving block and a residual one.
  std::size_t addStage(std::size_t input, std::size_t channels);

  /// What a block does before its ReLU, or a projection, as one convolution.
  [[nodiscard]] inferra::operations::Convolution folded(const Layer& layer) const;

  kembrik::Random random_;
  std::vector<Layer> layers_;
  std::vector<float> weights_;
  std::vector<float> statistics_;
};

}  // namespace quenfold::ulmoq::detection
