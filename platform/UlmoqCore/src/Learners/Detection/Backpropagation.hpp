#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "Learners/Detection/DraftNetwork.hpp"

namespace quenfold::ulmoq::detection {

/// The number format of activations and their gradients. Weights and their gradients are always single precision.
enum class Precision { single, bfloat16 };

/// `bfloat16` where the processor multiplies in it, and `single` elsewhere.
[[nodiscard]] Precision fastestPrecision();

/// What blocks normalise with: the statistics of the images at hand, or those that the network keeps.
enum class Normalization { measured, fixed };

/// Runs a network forwards and backwards on a few images, with oneDNN.
///
/// It keeps to the calling thread and only reads the network, so several can work on one network side by side. Making
/// one and its passes throw `std::bad_alloc` where memory runs out.
class Backpropagation {
 public:
  /// `network` must outlive this. Each pass uses the weights that it has at the time.
  Backpropagation(DraftNetwork& network, std::size_t images, Precision precision, Normalization normalization);
  Backpropagation(Backpropagation&&) noexcept;
  ~Backpropagation();

  /// Where the caller puts an image.
  [[nodiscard]] std::span<float> input(std::size_t image);
  void forward();
  [[nodiscard]] std::span<const float> output(std::size_t image) const;
  /// What `forward` normalised with, laid out like the network's statistics.
  [[nodiscard]] std::span<const float> statistics() const;

  /// Where the caller puts the gradient of the loss with respect to `output`.
  [[nodiscard]] std::span<float> outputGradient(std::size_t image);
  void backward();
  /// What `backward` found, laid out like the network's weights.
  [[nodiscard]] std::span<const float> weightGradients() const;

 private:
  struct Plan;
  std::unique_ptr<Plan> plan_;
};

}  // namespace quenfold::ulmoq::detection
