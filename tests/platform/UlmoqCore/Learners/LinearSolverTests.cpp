#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <utility>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>

#include "Learners/Linear/LinearSolver.hpp"
#include "Support/Outcomes.hpp"

namespace quenfold::ulmoq {
namespace {

using Method = LinearOptions::Method;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

/// Three overlapping classes, told apart by features of very different sizes. The last feature is constant.
struct Clouds {
  static constexpr std::size_t width = 4;

  explicit Clouds(std::size_t count) {
    kembrik::Random random(1);
    for (std::uint32_t row = 0; row < count; ++row) {
      classes.push_back(row % 3);
      const double features[] = {50 + 10 * (random.normal() + (row % 3 == 1)), 0.1 * (random.normal() + (row % 3 == 2)),
                                 random.normal(), 7};
      for (std::size_t index = 0; index < width; ++index) sparse.add(index, static_cast<float>(features[index]));
      sparse.endRow();
    }
  }

  [[nodiscard]] DenseRows dense() const { return {sparse.values, width}; }

  inferra::SparseRows sparse{width};
  std::vector<std::uint32_t> classes;
};

TEST(LinearSolver, ReachesTheSameOptimumByEitherMethodOnDenseAndSparseRows) {
  const Clouds clouds(600);
  const SoftmaxLoss loss(clouds.classes, 3);
  const auto reference = fitLinear(SparseDesign(clouds.sparse), loss, {Method::newton, 30, 0, 0, 1e-6});
  for (const Method method : {Method::lbfgs, Method::newton}) {
    const auto model = fitLinear(DenseDesign(clouds.dense()), loss, {.method = method, .l2 = 0, .tolerance = 1e-3});
    double expectedOfFirstClass = 0;
    for (std::size_t row = 0; row < 600; ++row) {
      const auto probabilities = model.probabilities(clouds.dense().row(row));
      ASSERT_THAT(probabilities, Pointwise(DoubleNear(2e-3), reference.probabilities(clouds.dense().row(row))));
      expectedOfFirstClass += probabilities[0];
    }
    EXPECT_NEAR(expectedOfFirstClass, 200, 0.1);  // true of any optimum with free biases
    EXPECT_GT(model.probabilities(std::vector<float>{80, 0, 0, 7})[1], 0.8);
  }
}

TEST(LinearSolver, PenaltiesShrinkWeightsAsTheClosedFormSays) {
  // Orthogonal features whose squares add up to 4, and y = 10 + 3a + 0.5b: a weight is (4w - l1) / (4 + l2), or zero.
  const std::vector<float> features{1, 1, 1, -1, -1, 1, -1, -1};
  const std::vector<double> targets{13.5, 12.5, 7.5, 6.5};
  for (const Method method : {Method::lbfgs, Method::newton}) {
    for (const auto [l1, l2, first, second] :
         {std::array{0., 0., 3., .5}, {0, 4, 1.5, .25}, {4, 0, 2, 0}, {1, 1, 2.2, .2}}) {
      const auto model = fitLinear(DenseDesign({features, 2}), SquaredLoss(targets), {method, 50, l1, l2, 1e-5});
      EXPECT_THAT(model.weights(), ElementsAre(DoubleNear(first, 1e-4), DoubleNear(second, second == 0 ? 0 : 1e-4)));
      EXPECT_NEAR(model.biases()[0], 10, 1e-4);
    }
  }
}

TEST(LinearSolver, TenNewtonStepsReachTheOptimumUnderAnL1Penalty) {
  const Clouds clouds(600);
  const auto weights = [&](Method method, std::size_t iterations) {
    const LinearOptions options{method, iterations, 40, 0.01, 1e-3};
    return fitLinear(DenseDesign(clouds.dense()), SoftmaxLoss(clouds.classes, 3), options).weights();
  };
  const std::vector<double> quick = weights(Method::newton, 10);
  EXPECT_THAT(quick, Pointwise(DoubleNear(0.02), weights(Method::lbfgs, 500)));
  EXPECT_THAT(std::vector(quick.end() - 6, quick.end()), testing::Each(0));  // the noise and the constant
}

/// Rows of one-hot categories and numbers, some of them nearly collinear: the third number is the sum of the first two
/// but in a few rows, and the fourth is not 0 only where a rare category holds.
inferra::SparseRows nearlyCollinear(std::size_t count) {
  constexpr std::size_t categories = 20, values = 12;
  inferra::SparseRows rows{categories * values + 5};
  kembrik::Random random(3);
  for (std::size_t row = 0; row < count; ++row) {
    for (std::size_t category = 0; category < categories; ++category)
      rows.add(category * values + std::min<std::size_t>(random.below(values), random.below(values)), 1);
    const double first = random.normal(), second = random.normal();
    const bool rare = random.below(100) == 0;
    rows.add(categories * values, static_cast<float>(first));
    rows.add(categories * values + 1, static_cast<float>(second));
    rows.add(categories * values + 2, static_cast<float>(first + second + (row % 50 == 0 ? 0.01 : 0)));
    if (rare) rows.add(categories * values + 4, 1);  // the rare category, out of order
    if (rare) rows.add(categories * values + 3, static_cast<float>(3 + first));
    rows.endRow();
  }
  return rows;
}

/// `rows` with every cell an entry, zeros too.
inferra::SparseRows filledOf(const inferra::SparseRows& rows) {
  inferra::SparseRows filled{rows.width};
  std::vector<float> cells(rows.width);
  for (std::size_t row = 0; row < rows.rowCount(); ++row) {
    std::ranges::fill(cells, 0);
    for (std::size_t entry = 0; entry < rows.indicesOf(row).size(); ++entry)
      cells[rows.indicesOf(row)[entry]] = rows.valuesOf(row)[entry];
    for (std::size_t feature = 0; feature < rows.width; ++feature) filled.add(feature, cells[feature]);
    filled.endRow();
  }
  return filled;
}

/// The sum of `row`'s values times the `weights` of their features.
double weighted(const inferra::SparseRows& rows, std::size_t row, const std::vector<double>& weights) {
  double sum = 0;
  for (std::size_t entry = 0; entry < rows.indicesOf(row).size(); ++entry)
    sum += weights[rows.indicesOf(row)[entry]] * rows.valuesOf(row)[entry];
  return sum;
}

/// Another design, and how often it has been swept and has formed the second derivatives.
class CountingDesign final : public Design {
 public:
  explicit CountingDesign(const Design& design) : design_(design) {}

  [[nodiscard]] std::size_t sweeps() const { return sweeps_; }
  [[nodiscard]] std::size_t formings() const { return formings_; }

  [[nodiscard]] std::size_t rowCount() const override { return design_.rowCount(); }
  [[nodiscard]] std::size_t width() const override { return design_.width(); }
  [[nodiscard]] std::size_t entryCount() const override { return design_.entryCount(); }
  [[nodiscard]] std::vector<double> squareSums() const override { return design_.squareSums(); }
  double sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const override {
    ++sweeps_;
    return design_.sweep(parameters, respond, gradient);
  }
  [[nodiscard]] double curvatureWork(std::size_t outputs) const override { return design_.curvatureWork(outputs); }
  void addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const override {
    ++formings_;
    design_.addCurvature(outputs, curvatureOf, matrix);
  }

 private:
  const Design& design_;
  mutable std::size_t sweeps_ = 0, formings_ = 0;
};

TEST(LinearSolver, FitsASquaredLossExactlyOnNearlyCollinearFeatures) {
  const inferra::SparseRows rows = nearlyCollinear(3000);
  std::vector<double> weights(rows.width);
  kembrik::Random random(4);
  for (double& weight : weights) weight = random.normal();
  std::vector<double> targets;
  for (std::size_t row = 0; row < rows.rowCount(); ++row) targets.push_back(2 + weighted(rows, row, weights));
  std::size_t iterations = 0;
  const SparseDesign sparse(rows);
  const CountingDesign design(sparse);
  const auto model =
      fitLinear(design, SquaredLoss(targets),
                {.method = Method::newton, .l2 = 0, .tolerance = 1e-6, .onIteration = [&](std::size_t, double) {
                   ++iterations;
                 }});
  EXPECT_LE(iterations, 2);        // one exact step, and one that mends its rounding
  EXPECT_LE(design.sweeps(), 10);  // conjugate gradients preconditioned by the diagonal alone take dozens
  for (std::size_t row = 0; row < rows.rowCount(); ++row) {
    std::vector<double> score(1);
    model.score(rows.indicesOf(row), rows.valuesOf(row), score);
    ASSERT_NEAR(score[0], targets[row], 1e-4) << "row " << row;
  }
}

/// The largest amount by which `model` misses the conditions of a minimum of the losses that `derivativesOf`
/// differentiates by a row's scores plus the penalties: a weight that is not 0 must have its derivative balance its
/// penalty, and one that is 0 a derivative no larger than its penalty.
double largestViolation(const inferra::LinearModel& model, const inferra::SparseRows& rows, double l1, double l2,
                        const std::function<void(std::size_t row, std::span<double> scores)>& derivativesOf) {
  const std::size_t outputs = model.outputCount();
  std::vector<double> gradient((rows.width + 1) * outputs), scores(outputs);
  for (std::size_t row = 0; row < rows.rowCount(); ++row) {
    model.score(rows.indicesOf(row), rows.valuesOf(row), scores);
    derivativesOf(row, scores);
    for (std::size_t entry = 0; entry < rows.indicesOf(row).size(); ++entry)
      for (std::size_t output = 0; output < outputs; ++output)
        gradient[rows.indicesOf(row)[entry] * outputs + output] += scores[output] * rows.valuesOf(row)[entry];
    for (std::size_t output = 0; output < outputs; ++output) gradient[rows.width * outputs + output] += scores[output];
  }
  double largest = 0;
  for (std::size_t index = 0; index < gradient.size(); ++index) {
    const bool bias = index >= rows.width * outputs;
    const double weight = bias ? model.biases()[index - rows.width * outputs] : model.weights()[index];
    const double derivative = gradient[index] + (bias ? 0 : l2 * weight), penalty = bias ? 0 : l1;
    largest = std::max(
        largest, weight == 0 ? std::abs(derivative) - penalty : std::abs(derivative + std::copysign(penalty, weight)));
  }
  return largest;
}

TEST(LinearSolver, FitsAnL1PenaltyOnNearlyCollinearFeaturesInFewSweeps) {
  const inferra::SparseRows rows = nearlyCollinear(3000);
  std::vector<double> weights(rows.width);
  kembrik::Random random(5);
  for (double& weight : weights) weight = random.normal();
  std::vector<double> targets;
  std::vector<std::uint32_t> classes;
  for (std::size_t row = 0; row < rows.rowCount(); ++row) {
    const double target = 2 + random.normal() + weighted(rows, row, weights);
    targets.push_back(target);
    classes.push_back(target > 2 ? 1 : 0);
  }
  const SquaredLoss squared(targets);
  const SoftmaxLoss softmax(classes, 2);
  const auto squaredDerivatives = [&](std::size_t row, std::span<double> scores) { scores[0] -= targets[row]; };
  const auto softmaxDerivatives = [&](std::size_t row, std::span<double> scores) {
    inferra::softmax(scores);
    scores[classes[row]] -= 1;
  };
  struct Case {
    const Loss& loss;
    std::function<void(std::size_t, std::span<double>)> derivativesOf;
    double l1, l2;
    std::size_t mostIterations, mostSweeps;
  };
  // Proximal gradients on the diagonal alone take hundreds of sweeps for each iteration here; they are tried for about
  // as long as forming the second derivatives costs.
  for (const auto& [loss, derivativesOf, l1, l2, mostIterations, mostSweeps] :
       {Case{squared, squaredDerivatives, 30, 0.01, 2, 16},
        {squared, squaredDerivatives, 300, 0, 2, 16},
        {softmax, softmaxDerivatives, 5, 0.1, 8, 100}}) {
    SCOPED_TRACE(testing::Message() << loss.outputCount() << " outputs, L1 " << l1);
    std::size_t iterations = 0;
    const SparseDesign sparse(rows);
    const CountingDesign design(sparse);
    const auto model = fitLinear(design, loss,
                                 {.method = Method::newton,
                                  .maxIterations = 50,
                                  .l1 = l1,
                                  .l2 = l2,
                                  .tolerance = 1e-4,
                                  .onIteration = [&](std::size_t, double) { ++iterations; }});
    EXPECT_LE(iterations, mostIterations);
    EXPECT_LE(design.sweeps(), mostSweeps);
    EXPECT_LT(largestViolation(model, rows, l1, l2, derivativesOf), 1e-3);
    EXPECT_GT(std::ranges::count(model.weights(), 0.0), 5);  // the penalty holds some weights at 0 exactly
  }
}

TEST(LinearSolver, FitsASquaredLossOnOneHotCategoriesWithoutFormingTheSecondDerivatives) {
  // One category of 1000 values and a number: on the diagonal, the solve needs a few sweeps, far fewer than forming and
  // factorising the second derivatives of 1002 parameters would cost. The values sum to the bias, so that moving them
  // all against it changes only the penalties: under a small L1 penalty, proximal gradients alone take hundreds of
  // sweeps to settle that.
  constexpr std::size_t levels = 1000;
  inferra::SparseRows rows{levels + 1};
  std::vector<double> effects(levels), targets;
  kembrik::Random random(7);
  for (double& effect : effects) effect = random.normal();
  for (std::size_t row = 0; row < 20 * levels; ++row) {
    const std::size_t level = row < levels ? row : random.below(levels);
    const double number = random.normal();
    rows.add(level, 1);
    rows.add(levels, static_cast<float>(number));
    rows.endRow();
    targets.push_back(effects[level] + 0.5 * number + 0.3 * random.normal());
  }
  const SquaredLoss loss(targets);
  const auto derivativesOf = [&](std::size_t row, std::span<double> scores) { scores[0] -= targets[row]; };
  for (const double l1 : {0.0, 3.0, 0.1}) {
    SCOPED_TRACE(testing::Message() << "L1 " << l1);
    const SparseDesign sparse(rows);
    const CountingDesign design(sparse);
    const auto model = fitLinear(
        design, loss, {.method = Method::newton, .maxIterations = 50, .l1 = l1, .l2 = 0.01, .tolerance = 1e-4});
    EXPECT_EQ(design.formings(), 0);
    EXPECT_LE(design.sweeps(), 100);
    EXPECT_LT(largestViolation(model, rows, l1, 0.01, derivativesOf), 1e-3);
  }
}

TEST(LinearSolver, DesignsFormTheSecondDerivativesThatTheirSweepsMultiplyBy) {
  // Second derivatives by the outputs that differ from row to row; the matrix's column for each parameter must be what
  // a sweep gives for that parameter's unit vector. The rows have an entry out of order now and then; taken with all
  // their zeros, they are filled, and many enough to be taken in several runs.
  const inferra::SparseRows rows = nearlyCollinear(1000);
  std::vector<float> dense(rows.rowCount() * rows.width, 0);
  for (std::size_t row = 0; row < rows.rowCount(); ++row)
    for (std::size_t entry = 0; entry < rows.indicesOf(row).size(); ++entry)
      dense[row * rows.width + rows.indicesOf(row)[entry]] = rows.valuesOf(row)[entry];
  const inferra::SparseRows filled = filledOf(rows);
  const SparseDesign sparse(rows), sparseFilled(filled);
  const DenseDesign standardised(DenseRows{dense, rows.width});
  for (const std::size_t outputs : {1, 2, 3}) {
    const auto curvatureOf = [&](std::size_t row, std::span<double> curvature) {
      for (std::size_t left = 0; left < outputs; ++left)
        for (std::size_t right = 0; right < outputs; ++right)
          curvature[left * outputs + right] =
              left == right ? 1 + static_cast<double>(row % 3 + left) / 2 : static_cast<double>(row % 5) / 10;
    };
    for (const Design* design : std::initializer_list<const Design*>{&sparse, &sparseFilled, &standardised}) {
      SCOPED_TRACE(testing::Message() << outputs << " outputs, "
                                      << (design == &sparse         ? "sparse"
                                          : design == &sparseFilled ? "sparse and filled"
                                                                    : "dense"));
      const std::size_t size = (design->width() + 1) * outputs;
      std::vector<double> matrix(size * size);
      design->addCurvature(outputs, curvatureOf, matrix);
      for (const std::size_t column : {std::size_t{0}, std::size_t{13}, size - 9, size - 7, size - 2, size - 1}) {
        std::vector<double> unit(size), product(size);
        unit[column] = 1;
        design->sweep(
            unit,
            [&](std::size_t row, std::span<double> scores) {
              std::vector<double> curvature(outputs * outputs), change(outputs);
              curvatureOf(row, curvature);
              for (std::size_t left = 0; left < outputs; ++left)
                for (std::size_t right = 0; right < outputs; ++right)
                  change[left] += curvature[left * outputs + right] * scores[right];
              std::ranges::copy(change, scores.begin());
              return 0.0;
            },
            product);
        for (std::size_t index = 0; index < size; ++index) {
          const double formed = index >= column ? matrix[column * size + index] : matrix[index * size + column];
          ASSERT_NEAR(formed, product[index], 1e-3 * (1 + std::abs(product[index])))
              << "parameter " << index << " of column " << column;
        }
      }
    }
  }
}

TEST(LinearSolver, SparseDesignsFormTheSecondDerivativesOfManyOutputsInStorageThatDoesNotGrowWithTheRows) {
  // A row's curvature by 100 outputs is 10,000 numbers: held for every row at once, 1000 rows would take 80 MB.
  constexpr std::size_t outputs = 100, square = outputs * outputs, rowCount = 1000;
  inferra::SparseRows rows{2};
  kembrik::Random random(6);
  for (std::size_t row = 0; row < rowCount; ++row) {
    if (row % 4 != 0) rows.add(0, static_cast<float>(random.normal()));
    rows.add(1, static_cast<float>(random.normal()));
    rows.endRow();
  }
  const auto fill = [&](std::size_t row, double* curvature) {
    for (std::size_t left = 0; left < outputs; ++left)
      for (std::size_t right = 0; right < outputs; ++right)
        curvature[left * outputs + right] = left == right ? 2 + static_cast<double>((row + left) % 7) / 3
                                                          : static_cast<double>((row + left + right) % 5) / 50;
  };
  std::mutex mutex;
  const double *lowest = nullptr, *highest = nullptr;
  const auto curvatureOf = [&](std::size_t row, std::span<double> curvature) {
    fill(row, curvature.data());
    const std::scoped_lock lock(mutex);
    if (lowest == nullptr || curvature.data() < lowest) lowest = curvature.data();
    if (highest == nullptr || curvature.data() > highest) highest = curvature.data();
  };
  const std::size_t size = 3 * outputs;
  std::vector<double> matrix(size * size);
  SparseDesign(rows).addCurvature(outputs, curvatureOf, matrix);
  EXPECT_LE(static_cast<std::size_t>(highest - lowest) + square, mostCurvatureNumbers);

  // Every row counts once, however the rows are taken in turn.
  std::vector<double> expected(size * size), curvature(square);
  for (std::size_t row = 0; row < rowCount; ++row) {
    fill(row, curvature.data());
    std::vector<std::pair<std::size_t, double>> entries{{2, 1}};  // the bias
    for (std::size_t entry = 0; entry < rows.indicesOf(row).size(); ++entry)
      entries.emplace_back(rows.indicesOf(row)[entry], rows.valuesOf(row)[entry]);
    for (const auto& [column, columnValue] : entries)
      for (const auto& [feature, value] : entries)
        for (std::size_t right = 0; right < outputs; ++right)
          for (std::size_t left = 0; left < outputs; ++left)
            expected[(column * outputs + right) * size + feature * outputs + left] +=
                columnValue * value * curvature[left * outputs + right];
  }
  for (std::size_t column = 0; column < size; ++column)
    for (std::size_t index = column; index < size; ++index)
      ASSERT_NEAR(matrix[column * size + index], expected[column * size + index],
                  1e-9 * (1 + std::abs(expected[column * size + index])))
          << "parameter " << index << " of column " << column;
}

TEST(LinearSolver, WeighsRows) {
  const std::vector<float> features{0, 0}, weights{3, 1};
  const std::vector<std::uint32_t> classes{0, 1};
  const auto model =
      fitLinear(DenseDesign({features, 1}), SoftmaxLoss(classes, 2), {.tolerance = 1e-4, .rowWeights = weights});
  EXPECT_NEAR(model.probabilities(std::vector<float>{0})[0], 0.75, 1e-3);
}

TEST(LinearSolver, DoesNotDependOnTheNumberOfThreads) {
  const Clouds clouds(15'000);
  const inferra::SparseRows collinear = nearlyCollinear(3000), filled = filledOf(collinear);
  std::vector<double> targets;
  for (std::size_t row = 0; row < collinear.rowCount(); ++row)
    targets.push_back(collinear.valuesOf(row)[20] + static_cast<double>(collinear.indicesOf(row)[3] % 5));
  std::vector<std::uint32_t> classes;
  for (const double target : targets) classes.push_back(target > 2 ? 1 : 0);
  const std::function<std::vector<double>()> fits[] = {
      [&] {
        return fitLinear(DenseDesign(clouds.dense()), SoftmaxLoss(clouds.classes, 3), {.maxIterations = 5}).weights();
      },
      [&] {  // with the second derivatives formed on many columns at once
        return fitLinear(SparseDesign(collinear), SquaredLoss(targets), {.method = Method::newton, .l2 = 0.01})
            .weights();
      },
      [&] {  // and factorised under an L1 penalty
        return fitLinear(SparseDesign(collinear), SquaredLoss(targets), {.method = Method::newton, .l1 = 30}).weights();
      },
      [&] {
        return fitLinear(SparseDesign(collinear), SoftmaxLoss(classes, 2), {.method = Method::newton, .l1 = 5})
            .weights();
      },
      [&] {  // with the second derivatives of filled rows formed by products of dense matrices
        return fitLinear(SparseDesign(filled), SoftmaxLoss(classes, 2), {.method = Method::newton, .l1 = 5}).weights();
      }};
  for (const auto& weights : fits) {
    const std::vector<double> parallel = weights();
    const kembrik::ThreadLimit serial(1);
    EXPECT_EQ(weights(), parallel);
  }
}

}  // namespace
}  // namespace quenfold::ulmoq
