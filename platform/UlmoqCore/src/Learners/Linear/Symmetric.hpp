#pragma once

#include <utility>

#include <Eigen/Core>

/// Dense symmetric matrices, with the work shared among threads in pieces that do not depend on their number, so that
/// every result is the same on any number of threads.
namespace quenfold::ulmoq {

/// The Cholesky factors of a symmetric positive definite matrix, taken tile by tile.
class Cholesky {
 public:
  /// Factorises `matrix`, of which only the lower triangle is read, in its own storage.
  explicit Cholesky(Eigen::MatrixXd matrix);

  /// Whether the matrix was positive definite in floating point; if not, only `release` may be asked.
  [[nodiscard]] bool succeeded() const { return succeeded_; }

  /// The solution of the matrix times it equals `right`.
  [[nodiscard]] Eigen::VectorXd solve(const Eigen::VectorXd& right) const;

  /// The inverse of the matrix, in full, in the storage of the factors; `scratch` is resized as needed.
  [[nodiscard]] Eigen::MatrixXd inverse(Eigen::MatrixXd& scratch) &&;

  /// The storage of the factors, for another matrix of the same size.
  [[nodiscard]] Eigen::MatrixXd release() && { return std::move(factor_); }

 private:
  Eigen::MatrixXd factor_;  ///< In its lower triangle; what is above it is left as it came.
  bool succeeded_ = false;
};

/// Makes `matrix` a square of `size` filled with zeros, in its storage if that is of the size already.
void zeroed(Eigen::MatrixXd& matrix, Eigen::Index size);

/// Copies the lower triangle of the square `matrix` to its upper one.
void mirrorLower(Eigen::MatrixXd& matrix);

/// `symmetric` times `vector`.
[[nodiscard]] Eigen::VectorXd symmetricProduct(const Eigen::MatrixXd& symmetric, const Eigen::VectorXd& vector);

}  // namespace quenfold::ulmoq
