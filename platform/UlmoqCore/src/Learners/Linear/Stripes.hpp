#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>
#include <vector>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {

/// Shares a sweep among threads: each stripe of rows adds to a gradient of its own, and those are summed in order. The
/// gradients are kept between sweeps, because fresh pages would cost more than the arithmetic.
template <class Number>
class Stripes {
 public:
  using Work = kembrik::FunctionRef<double(std::size_t begin, std::size_t end, std::span<Number> gradient)>;

  /// For at least one row. The rows hold `entryCount` values of `width` features.
  Stripes(std::size_t rowCount, std::size_t width, std::size_t entryCount)
      : rowCount_(rowCount), reuse_(entryCount / (width + 1)) {}

  /// Runs `work` on each stripe, with a zeroed gradient. Fills `gradient` with their sum, and returns that of the
  /// results.
  double sum(std::span<double> gradient, Work work) {
    const std::size_t worthwhile = std::min(reuse_ * gradient.size() / leastWork, reuse_ / leastReuse);
    const std::size_t stripeRows = kembrik::blockCount(rowCount_, std::clamp<std::size_t>(worthwhile, 1, mostStripes));
    parts_.resize(kembrik::blockCount(rowCount_, stripeRows));
    std::vector<double> results(parts_.size());
    kembrik::parallelBlocks(rowCount_, stripeRows, [&](std::size_t begin, std::size_t end) {
      const std::size_t stripe = begin / stripeRows;
      parts_[stripe].assign(gradient.size(), 0);
      results[stripe] = work(begin, end, parts_[stripe]);
    });
    kembrik::parallelBlocks(gradient.size(), parametersInBlock, [&](std::size_t begin, std::size_t end) {
      std::ranges::fill(gradient.subspan(begin, end - begin), 0);
      for (const std::vector<Number>& part : parts_)
        for (std::size_t index = begin; index < end; ++index) gradient[index] += part[index];
    });
    return std::accumulate(results.begin(), results.end(), 0.0);
  }

 private:
  static constexpr std::size_t mostStripes = 16;
  /// A stripe is worth a thread from this many multiplications on,
  static constexpr std::size_t leastWork = 50'000;
  /// and worth a gradient of its own once it reads each feature this often.
  static constexpr std::size_t leastReuse = 8;
  static constexpr std::size_t parametersInBlock = 16'384;

  std::size_t rowCount_;
  std::size_t reuse_;  // how many rows have a typical feature
  std::vector<std::vector<Number>> parts_;
};

}  // namespace quenfold::ulmoq
