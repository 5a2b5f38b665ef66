#include "Learners/Detection/Training.hpp"

#include <algorithm>
#include <functional>
#include <numeric>

#include <Kembrik/Parallel.hpp>

#include "Learners/Detection/AdamW.hpp"
#include "Learners/Detection/Backpropagation.hpp"
#include "Learners/Detection/Loss.hpp"

// A batch is worked off in small groups of images, each on one thread from its augmentation to its gradients. Threads
// then meet three times a step instead of at every layer, which keeps a training going on a busy machine and makes its
// result independent of their number. The price is that a group is normalised by its own, noisy, statistics; so the
// last steps use those of many groups, as the finished network does.
namespace quenfold::ulmoq::detection {
namespace {

constexpr double peakLearningRate = 4e-3;
constexpr double weightDecay = 0.05;
constexpr double warmUp = 0.05;

constexpr std::size_t groupSize = 2;
/// How many groups are in memory at a time.
constexpr std::size_t mostLanes = 16;
/// One step in this many, at the end, uses the final statistics.
constexpr std::int64_t stepsPerFinalStep = 5;
constexpr std::int64_t mostCalibrationRounds = 32;
constexpr std::size_t weightsPerTask = 1 << 14;

enum Seed : std::uint64_t { weightSeed, orderSeed, augmentationSeed };

/// Deals examples without end, each once before any comes again.
class Dealer {
 public:
  struct Card {
    std::size_t example;
    kembrik::Random random;
  };

  explicit Dealer(std::size_t examples) : order_(examples) { std::iota(order_.begin(), order_.end(), std::size_t{0}); }

  std::vector<Card> deal(std::size_t count) {
    std::vector<Card> cards;
    for (; cards.size() < count; ++dealt_) {
      if (dealt_ % order_.size() == 0) shuffler_.shuffle(order_);
      cards.push_back({order_[dealt_ % order_.size()], kembrik::Random(augmentationSeed, dealt_)});
    }
    return cards;
  }

 private:
  std::vector<std::size_t> order_;
  kembrik::Random shuffler_{orderSeed};
  std::size_t dealt_ = 0;
};

class Trainer {
 public:
  Trainer(const Examples& examples, std::size_t classes, TrainingSettings settings)
      : examples_(examples),
        classes_(classes),
        batchSize_(static_cast<std::size_t>(settings.batchSize)),
        network_(examples.canvas(), classes, kembrik::Random(weightSeed)),
        optimiser_(network_.weights(), {settings.steps, peakLearningRate, weightDecay, warmUp}),
        dealer_(examples.size()),
        gradients_(network_.weights().size()) {
    makeLanes(Normalization::measured);
  }

  /// Learns from one batch, and returns its loss for each object.
  double step() {
    std::ranges::fill(gradients_, 0.0f);
    double loss = 0;
    std::size_t objects = 0;
    for (std::size_t done = 0; done < batchSize_; done += lanes_.size() * groupSize) {
      const std::size_t images = std::min(batchSize_ - done, lanes_.size() * groupSize);
      for (const Outcome& outcome : backpropagate(images)) {
        loss += outcome.loss;
        objects += outcome.objects;
      }
      gatherGradients(kembrik::blockCount(images, groupSize));
    }
    const float perObject = 1 / static_cast<float>(std::max<std::size_t>(objects, 1));
    optimiser_.step(gradients_, perObject);
    return loss * perObject;
  }

  /// From now on the network normalises with the mean statistics of this many rounds of all lanes.
  void fixStatistics(std::int64_t rounds) {
    const std::span<float> statistics = network_.statistics();
    const float share = 1 / (static_cast<float>(rounds) * static_cast<float>(lanes_.size()));
    std::ranges::fill(statistics, 0.0f);
    for (std::int64_t round = 0; round < rounds; ++round) {
      backpropagate(lanes_.size() * groupSize);
      for (const Backpropagation& lane : lanes_)
        std::ranges::transform(statistics, lane.statistics(), statistics.begin(),
                               [&](float sum, float measured) { return sum + share * measured; });
    }
    makeLanes(Normalization::fixed);
  }

  [[nodiscard]] const DraftNetwork& network() const { return network_; }

 private:
  struct Outcome {
    double loss = 0;
    std::size_t objects = 0;
  };

  void makeLanes(Normalization normalization) {
    lanes_.clear();
    while (lanes_.size() < std::min(mostLanes, kembrik::blockCount(batchSize_, groupSize)))
      lanes_.emplace_back(network_, groupSize, fastestPrecision(), normalization);
  }

  /// Runs the next images through the lanes. Any that only fill up the last group are not learned from.
  std::vector<Outcome> backpropagate(std::size_t images) {
    std::vector<Dealer::Card> cards = dealer_.deal(kembrik::blockCount(images, groupSize) * groupSize);
    std::vector<Outcome> outcomes(images);
    kembrik::parallelBlocks(images, groupSize, [&](std::size_t first, std::size_t end) {
      Backpropagation& lane = lanes_[first / groupSize];
      std::vector<std::vector<LabeledBox>> objects;
      for (auto& [example, random] : std::span(cards).subspan(first, groupSize)) {
        std::ranges::fill(lane.outputGradient(objects.size()), 0.0f);
        objects.push_back(drawAugmented(*examples_[example], examples_.canvas(), random, lane.input(objects.size())));
      }
      lane.forward();
      for (std::size_t image = 0; image < end - first; ++image) {
        const auto map = inferra::DetectionMap::over(examples_.canvas(), classes_, lane.output(image));
        outcomes[first + image] = {lossOf(map, objects[image], lane.outputGradient(image)), objects[image].size()};
      }
      lane.backward();
    });
    return outcomes;
  }

  void gatherGradients(std::size_t lanesUsed) {
    kembrik::parallelBlocks(gradients_.size(), weightsPerTask, [&](std::size_t begin, std::size_t end) {
      const Slice slice{begin, end - begin};
      const std::span<float> sums = slice.of(gradients_);
      for (const Backpropagation& lane : std::span(lanes_).first(lanesUsed))
        std::ranges::transform(sums, lane.weightGradients().subspan(begin), sums.begin(), std::plus());
    });
  }

  const Examples& examples_;
  std::size_t classes_;
  std::size_t batchSize_;
  DraftNetwork network_;
  AdamW optimiser_;
  Dealer dealer_;
  std::vector<Backpropagation> lanes_;
  std::vector<float> gradients_;
};

}  // namespace

inferra::Network trainNetwork(const Examples& examples, std::size_t classes, TrainingSettings settings,
                              kembrik::FunctionRef<void(double)> report) {
  Trainer trainer(examples, classes, settings);
  const std::int64_t lastMeasuringStep = settings.steps - settings.steps / stepsPerFinalStep;
  for (std::int64_t done = 0; done < settings.steps;) {
    const double loss = trainer.step();
    if (++done == lastMeasuringStep) trainer.fixStatistics(std::min(done, mostCalibrationRounds));
    report(loss);
  }
  return trainer.network().exported();
}

}  // namespace quenfold::ulmoq::detection
