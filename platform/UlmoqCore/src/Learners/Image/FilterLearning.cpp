#include "Learners/Image/FilterLearning.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <Eigen/Cholesky>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>
#include <Kembrik/Room.hpp>
#include <Optrel/Pictures.hpp>

#include "Learners/DenseRows.hpp"
#include "Learners/MatrixProduct.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::Nimbrel;
using inferra::Raster;

constexpr std::size_t filterCount = Nimbrel::filterCount;
constexpr std::size_t mostPictures = 400;
constexpr std::size_t patchesInPicture = 50;
constexpr int rounds = 8;
/// Keeps the whitening from blowing up the directions in which patches hardly vary.
constexpr float varianceDamping = 0.1F;
/// Tells apart the filters that start from equal patches.
constexpr double startingNoise = 0.01;
constexpr std::uint64_t seed = 1;
/// What Eigen's solves need: they keep blocks of up to 128 KB each on the stack.
constexpr std::size_t solveStack = std::size_t{1} << 20;

/// A number of the pictures, evenly spread over the files, at the extractor's finest scale.
std::vector<Raster> sampleOf(std::span<const URL> files) {
  constexpr std::size_t side = Nimbrel::scales[0].side;
  std::vector<Raster> pictures(std::min(files.size(), mostPictures));
  kembrik::parallelFor(pictures.size(), [&](std::size_t index) {
    const URL& file = files[index * files.size() / pictures.size()];
    pictures[index] = resized(optrel::loadPicture(file, side).raster, side, side);
  });
  return pictures;
}

void evenOutContrast(std::span<float> patch) {
  const auto count = static_cast<float>(patch.size());
  const float mean = std::accumulate(patch.begin(), patch.end(), 0.0F) / count;
  for (float& value : patch) value -= mean;
  const float variance = std::inner_product(patch.begin(), patch.end(), patch.begin(), 0.0F) / count;
  for (float& value : patch) value /= std::sqrt(variance + Nimbrel::varianceFloor);
}

/// Patches from random places, one after another, as the extractor's filters see them.
std::vector<float> patchesOf(const std::vector<Raster>& pictures, const Nimbrel::Scale& scale,
                             kembrik::Random& random) {
  std::vector<float> patches;
  for (const Raster& original : pictures) {
    const Raster picture = resized(original, scale.side, scale.side);
    for (std::size_t count = 0; count < patchesInPicture; ++count) {
      const std::size_t left = random.below(scale.side - scale.patchSide + 1);
      const std::size_t top = random.below(scale.side - scale.patchSide + 1);
      for (std::size_t colour = 0; colour < Raster::channels; ++colour) {
        for (std::size_t y = top; y < top + scale.patchSide; ++y) {
          for (std::size_t x = left; x < left + scale.patchSide; ++x)
            patches.push_back(picture.at(x, y)[colour] / 255.0F);
        }
      }
      evenOutContrast(std::span(patches).last(scale.patchSize()));
    }
  }
  return patches;
}

/// Spherical k-means on whitened patches, in which a centre and its opposite count as one.
///
/// No patch is ever whitened. With P the inverse of the patches' covariance, the whitened product of a patch x and a
/// centre c is x·Pc, so Pc / sqrt(c·Pc) is the centre's filter. Centres and filters are the columns of their matrices.
class Clustering {
 public:
  Clustering(DenseRows patches, kembrik::Random& random)
      : patches_(patches), size_(patches.width), precision_(precisionOf(patches)), centres_(size_ * filterCount) {
    for (std::size_t centre = 0; centre < filterCount; ++centre) {
      for (std::size_t at = centre; const float value : patches.row(random.below(patches.rowCount()))) {
        centres_[at] = value + static_cast<float>(startingNoise * random.normal());
        at += filterCount;
      }
    }
    deriveFilters();
  }

  /// Moves each centre towards the patches that answer most strongly to its filter.
  void improve() {
    std::vector<float> answers(patches_.rowCount() * filterCount);
    multiply('N', patches_.rowCount(), filterCount, size_, patches_.values.data(), filters_.data(), 0, answers.data());
    for (auto row = answers.begin(); row != answers.end(); row += filterCount) {
      const auto best =
          std::ranges::max_element(row, row + filterCount, {}, [](float answer) { return std::abs(answer); });
      std::fill(row, best, 0.0F);
      std::fill(best + 1, row + filterCount, 0.0F);
    }
    multiply('T', size_, filterCount, patches_.rowCount(), patches_.values.data(), answers.data(), 1, centres_.data());
    deriveFilters();
  }

  /// The filters one after another, each blind to a patch's mean.
  [[nodiscard]] std::vector<float> bank() const {
    std::vector<float> bank;
    for (std::size_t filter = 0; filter < filterCount; ++filter) {
      for (std::size_t at = filter; at < filters_.size(); at += filterCount) bank.push_back(filters_[at]);
      const std::span weights = std::span(bank).last(size_);
      const float mean = std::accumulate(weights.begin(), weights.end(), 0.0F) / static_cast<float>(size_);
      for (float& weight : weights) weight -= mean;
    }
    return bank;
  }

 private:
  static Eigen::MatrixXf precisionOf(DenseRows patches) {
    const auto size = static_cast<Eigen::Index>(patches.width);
    Eigen::MatrixXf covariance(size, size);
    multiply('T', patches.width, patches.width, patches.rowCount(), patches.values.data(), patches.values.data(), 0,
             covariance.data());
    covariance /= static_cast<float>(patches.rowCount());
    covariance.diagonal().array() += varianceDamping;
    Eigen::MatrixXf precision;
    kembrik::withStackRoom(solveStack,
                           [&] { precision = covariance.llt().solve(Eigen::MatrixXf::Identity(size, size)); });
    return precision;
  }

  void deriveFilters() {
    filters_.resize(centres_.size());
    multiply('N', size_, filterCount, size_, precision_.data(), centres_.data(), 0, filters_.data());
    for (std::size_t filter = 0; filter < filterCount; ++filter) {
      float squaredLength = 0;
      for (std::size_t at = filter; at < filters_.size(); at += filterCount)
        squaredLength += centres_[at] * filters_[at];
      const float length = std::sqrt(squaredLength);
      for (std::size_t at = filter; at < filters_.size(); at += filterCount) {
        centres_[at] /= length;
        filters_[at] /= length;
      }
    }
  }

  DenseRows patches_;
  std::size_t size_;
  Eigen::MatrixXf precision_;
  std::vector<float> centres_;
  std::vector<float> filters_;
};

}  // namespace

Nimbrel learnNimbrel(std::span<const URL> files) {
  const std::vector<Raster> pictures = sampleOf(files);
  std::vector<std::vector<float>> banks(std::size(Nimbrel::scales));
  kembrik::parallelFor(banks.size(), [&](std::size_t bank) {
    const Nimbrel::Scale& scale = Nimbrel::scales[bank];
    kembrik::Random random(seed, bank);
    const std::vector<float> patches = patchesOf(pictures, scale, random);
    Clustering clustering({patches, scale.patchSize()}, random);
    for (int round = 0; round < rounds; ++round) clustering.improve();
    banks[bank] = clustering.bank();
  });
  return Nimbrel(std::move(banks));
}

}  // namespace quenfold::ulmoq
