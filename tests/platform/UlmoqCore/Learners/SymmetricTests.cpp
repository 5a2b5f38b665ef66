/*
 * Checks the Cholesky factors, the inverse and the helpers for symmetric matrices against Eigen
 * and against the equations that they solve. The matrices come from one generator with a fixed
 * seed, so a failure can be repeated. Where two results should hold the same bits the tests
 * compare exactly, elsewhere within bounds that scale with the data.
 */
#include <cmath>
#include <tuple>
#include <utility>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <gtest/gtest.h>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>

#include "Learners/Linear/Symmetric.hpp"

namespace quenfold::ulmoq {
namespace {

/// A positive definite matrix of `size`, nearly singular: the columns of a product share most of their directions.
Eigen::MatrixXd nearlySingular(Eigen::Index size) {
  kembrik::Random random(7);
  // The product has at most as many independent directions as there are columns: 128 for a size of
  // 250, which leaves 122 directions empty.
  Eigen::MatrixXd factors(size, size / 2 + 3);
  for (Eigen::Index row = 0; row < factors.rows(); ++row)
    for (Eigen::Index column = 0; column < factors.cols(); ++column) factors(row, column) = random.normal();
  Eigen::MatrixXd matrix = factors * factors.transpose();
  // Lifts the eigenvalues that are zero to about 0.001, without which the matrix would not be
  // positive definite.
  matrix.diagonal().array() += 1e-3;
  return (matrix + matrix.transpose()) / 2;  // exactly symmetric
}

TEST(Symmetric, CholeskySolvesAndInvertsAsEigenDoesOnAnySize) {
  // Sizes below a tile, of whole tiles and of tiles with a rest.
  for (const Eigen::Index size : {1, 7, 96, 192, 250}) {
    SCOPED_TRACE(size);
    const Eigen::MatrixXd matrix = nearlySingular(size);
    Eigen::MatrixXd lower = matrix;
    lower.triangularView<Eigen::StrictlyUpper>().setConstant(12345);  // only the lower triangle may be read
    const Eigen::VectorXd right = Eigen::VectorXd::LinSpaced(size, -1, 2);
    const Eigen::LLT<Eigen::MatrixXd> expected(matrix);

    Cholesky factors(lower);
    ASSERT_TRUE(factors.succeeded());
    const Eigen::VectorXd solution = factors.solve(right);
    EXPECT_LT((matrix * solution - right).norm(), 1e-8 * right.norm() * matrix.norm());
    // Looser than the bound on the residual, since a nearly singular matrix magnifies rounding in
    // the solution itself.
    EXPECT_LT((solution - expected.solve(right)).norm(), 1e-6 * (1 + solution.norm()));

    Eigen::MatrixXd scratch;
    // The inverse takes the factors as an rvalue, so solving has to come first.
    const Eigen::MatrixXd inverse = std::move(factors).inverse(scratch);
    EXPECT_EQ(inverse, inverse.transpose());
    EXPECT_LT((matrix * inverse - Eigen::MatrixXd::Identity(size, size)).norm(), 1e-6 * std::sqrt(double(size)));
  }
}

TEST(Symmetric, TellsAMatrixThatIsNotPositiveDefinite) {
  for (const Eigen::Index broken : {0, 50, 199}) {  // in the first tile, and in a later one
    Eigen::MatrixXd matrix = nearlySingular(200);
    // One negative diagonal element is enough: the unit vector of that row gives a quadratic form
    // of -1.
    matrix(broken, broken) = -1;
    Cholesky factors(matrix);
    EXPECT_FALSE(factors.succeeded()) << broken;
    EXPECT_EQ(std::move(factors).release().rows(), 200);  // the storage comes back for the next matrix
  }
}

TEST(Symmetric, HelpersFillAndMultiplyWholeMatrices) {
  Eigen::MatrixXd matrix = nearlySingular(230);
  const Eigen::MatrixXd full = matrix;
  matrix.triangularView<Eigen::StrictlyUpper>().setZero();
  mirrorLower(matrix);
  // Exact comparison works because nearlySingular averages the matrix with its transpose.
  EXPECT_EQ(matrix, full);

  const Eigen::VectorXd vector = Eigen::VectorXd::LinSpaced(230, 3, -1);
  EXPECT_LT((symmetricProduct(matrix, vector) - full * vector).norm(), 1e-10 * (full * vector).norm());

  zeroed(matrix, 230);
  EXPECT_TRUE(matrix.isZero(0));
  // The second call changes the size too, from 230 to 17 rows.
  zeroed(matrix, 17);
  EXPECT_EQ(matrix.rows(), 17);
  EXPECT_TRUE(matrix.isZero(0));
}

TEST(Symmetric, ResultsDoNotDependOnTheNumberOfThreads) {
  const Eigen::MatrixXd matrix = nearlySingular(300);
  const Eigen::VectorXd vector = Eigen::VectorXd::LinSpaced(300, -2, 5);
  const auto results = [&] {
    Cholesky factors(matrix);
    const Eigen::VectorXd solution = factors.solve(vector);
    Eigen::MatrixXd scratch;
    const Eigen::MatrixXd inverse = std::move(factors).inverse(scratch);
    return std::make_tuple(solution, inverse, symmetricProduct(inverse, vector));
  };
  const auto parallel = results();
  // Holds until the test ends, so only the second run is serial. The comparison allows no
  // tolerance: splitting the work differently must not even change the rounding.
  const kembrik::ThreadLimit serial(1);
  EXPECT_TRUE(results() == parallel);
}

}  // namespace
}  // namespace quenfold::ulmoq
