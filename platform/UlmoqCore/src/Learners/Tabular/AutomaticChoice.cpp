#include "Learners/Tabular/AutomaticChoice.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <Kembrik/Random.hpp>

#include "Learners/Progress.hpp"
#include "Learners/Tabular/Encoding.hpp"
#include "Learners/Tabular/TabularKinds.hpp"
#include "Learners/Tabular/TabularModel.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t mostFolds = 5;
/// No more folds are tried once this many rows have been held out.
constexpr std::size_t enoughHeldOut = 2500;
/// A sample of this size ranks the kinds as the whole table would.
constexpr std::size_t mostRowsTried = 200'000;
constexpr std::uint64_t foldSeed = 1;

struct Candidate {
  std::string_view kind;
  Fit fit;
  double error = 0;
};

std::vector<Candidate> candidatesFor(Task task) {
  std::vector<Candidate> candidates;
  // The simpler kinds come first, and so win a tie.
  for (const TabularKind& kind :
       {logisticClassifier, supportVectorClassifier, treeClassifier, forestClassifier, boostedClassifier,
        linearRegressor, treeRegressor, forestRegressor, boostedRegressor}) {
    Options defaults({}, "options");
    if (kind.task == task) candidates.push_back({kind.name, kind.configure(defaults)});
  }
  return candidates;
}

/// Deals the training rows out like cards, class by class, so that each fold gets its share of every class.
class Folds {
 public:
  explicit Folds(const Problem& problem) : problem_(problem), order_(problem.training.table.rowCount()) {
    std::iota(order_.begin(), order_.end(), 0);
    kembrik::Random(foldSeed).shuffle(order_);
    order_.resize(std::min(order_.size(), mostRowsTried));
    if (problem.isClassification())
      std::ranges::stable_sort(order_, {}, [&](Row row) { return problem.training.classes[row]; });
  }

  /// How many are worth trying. A single row leaves nothing to hold out.
  [[nodiscard]] std::size_t count() const {
    if (order_.size() < 2) return 0;
    return std::min({mostFolds, order_.size(), kembrik::blockCount(enoughHeldOut * mostFolds, order_.size())});
  }

  /// The problem whose validation rows are that fold.
  [[nodiscard]] Problem operator[](std::size_t fold) const {
    Rows kept, held;
    for (std::size_t position = 0; position < order_.size(); ++position)
      (position % mostFolds == fold ? held : kept).push_back(order_[position]);
    const Examples& all = problem_.training;
    return {problem_.target, problem_.features, problem_.labels, all.take(kept), all.take(held)};
  }

 private:
  const Problem& problem_;
  Rows order_;
};

/// Adds a fold to the number of mistakes, or to the root of the sum of the squared errors.
void addTrial(Candidate& candidate, const Problem& fold) {
  const Table& held = fold.validation->table;
  const Parameters report = reportOn(held, candidate.fit(fold));
  const auto rows = static_cast<double>(held.rowCount());
  if (fold.isClassification())
    candidate.error += std::round(rows * (1 - report.get<double>("accuracy")));
  else
    candidate.error = std::hypot(candidate.error, std::sqrt(rows) * report.get<double>("rmse"));
}

Candidate bestFor(const Problem& problem, Task task) {
  std::vector<Candidate> candidates = candidatesFor(task);
  const Folds folds(problem);
  Progress progress("Trying models", folds.count() * candidates.size());
  for (std::size_t number = 0; number < folds.count(); ++number) {
    const Problem fold = folds[number];
    for (Candidate& candidate : candidates) {
      addTrial(candidate, fold);
      progress.advance();
    }
  }
  return std::ranges::min(candidates, {}, &Candidate::error);
}

}  // namespace

ChosenModel chooseModel(const Parameters& arguments, Task task) {
  Options options(arguments, "options");
  const Problem problem = problemOf(arguments, options, task);
  options.finish();
  // An unusable column is to be refused here: the shuffled folds would name the wrong row.
  static_cast<void>(encodingFor(problem, Consumer::trees));
  const Candidate best = bestFor(problem, task);
  return {best.kind, tabularModel(best.fit(problem), problem)};
}

}  // namespace quenfold::ulmoq
