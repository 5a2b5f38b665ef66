#include "Learners/Linear/Symmetric.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <Eigen/Cholesky>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

/// The side of a tile: large enough for the products to run near their best speed, small enough that a matrix of a
/// few hundred parameters has tiles for every thread.
constexpr Eigen::Index tileSize = 96;
/// The inverse of the factors is taken this many columns at a time: the first take the most work.
constexpr Eigen::Index inverseColumns = 32;
/// A product is worth a thread from about this many multiplications on.
constexpr Eigen::Index leastProductWork = 32'768;

/// The matrix's tiles: tile `index` covers the rows or columns from `start(index)` for `extent(index)`.
class Tiling {
 public:
  explicit Tiling(Eigen::Index size) : size_(size), count_((size + tileSize - 1) / tileSize) {}

  [[nodiscard]] Eigen::Index count() const { return count_; }
  [[nodiscard]] static Eigen::Index start(Eigen::Index index) { return index * tileSize; }
  [[nodiscard]] Eigen::Index extent(Eigen::Index index) const { return std::min(tileSize, size_ - start(index)); }
  [[nodiscard]] Eigen::Index rest(Eigen::Index index) const { return size_ - start(index); }

  /// The tiles on and below the diagonal whose row and column are both `first` or later, those of the earliest rows
  /// first.
  [[nodiscard]] std::vector<std::pair<Eigen::Index, Eigen::Index>> lowerFrom(Eigen::Index first) const {
    std::vector<std::pair<Eigen::Index, Eigen::Index>> tiles;
    for (Eigen::Index row = first; row < count_; ++row)
      for (Eigen::Index column = first; column <= row; ++column) tiles.emplace_back(row, column);
    return tiles;
  }

 private:
  Eigen::Index size_, count_;
};

}  // namespace

Cholesky::Cholesky(Eigen::MatrixXd matrix) : factor_(std::move(matrix)) {
  const Tiling tiling(factor_.rows());
  const auto tile = [&](Eigen::Index row, Eigen::Index column) {
    return factor_.block(Tiling::start(row), Tiling::start(column), tiling.extent(row), tiling.extent(column));
  };
  // By columns of tiles: factorise the tile on the diagonal, solve the tiles below it, and take their products from
  // the tiles to their right.
  for (Eigen::Index step = 0; step < tiling.count(); ++step) {
    auto diagonal = tile(step, step);
    const Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> factors(diagonal);  // in place
    if (factors.info() != Eigen::Success) return;
    const Eigen::Index below = tiling.count() - step - 1;
    kembrik::parallelFor(static_cast<std::size_t>(below), [&](std::size_t index) {
      auto part = tile(step + 1 + static_cast<Eigen::Index>(index), step);
      diagonal.triangularView<Eigen::Lower>().transpose().solveInPlace<Eigen::OnTheRight>(part);
    });
    const auto updated = tiling.lowerFrom(step + 1);
    kembrik::parallelFor(updated.size(), [&](std::size_t index) {
      const auto [row, column] = updated[index];
      if (row == column)
        tile(row, row).selfadjointView<Eigen::Lower>().rankUpdate(tile(row, step), -1);
      else
        tile(row, column).noalias() -= tile(row, step) * tile(column, step).transpose();
    });
  }
  succeeded_ = true;
}

Eigen::VectorXd Cholesky::solve(const Eigen::VectorXd& right) const {
  const auto lower = factor_.triangularView<Eigen::Lower>();
  return lower.transpose().solve(lower.solve(right));
}

Eigen::MatrixXd Cholesky::inverse(Eigen::MatrixXd& scratch) && {
  // The inverse of the factor, a few columns at a time, then its square: the inverse of the matrix.
  const Eigen::Index size = factor_.rows();
  zeroed(scratch, size);
  kembrik::parallelFor(static_cast<std::size_t>((size + inverseColumns - 1) / inverseColumns), [&](std::size_t index) {
    const Eigen::Index start = static_cast<Eigen::Index>(index) * inverseColumns;
    const Eigen::Index rest = size - start, extent = std::min(inverseColumns, rest);
    auto part = scratch.block(start, start, rest, extent);
    part.topRows(extent).setIdentity();
    factor_.bottomRightCorner(rest, rest).triangularView<Eigen::Lower>().solveInPlace(part);
  });
  const Tiling tiling(size);
  const auto tiles = tiling.lowerFrom(0);
  kembrik::parallelFor(tiles.size(), [&](std::size_t index) {
    const auto [row, column] = tiles[index];
    const Eigen::Index rowStart = Tiling::start(row), columnStart = Tiling::start(column);
    const Eigen::Index rest = tiling.rest(row), rows = tiling.extent(row), columns = tiling.extent(column);
    auto part = factor_.block(rowStart, columnStart, rows, columns);
    part.noalias() =
        scratch.block(rowStart, rowStart, rest, rows).transpose() * scratch.block(rowStart, columnStart, rest, columns);
    if (row == column)
      part.triangularView<Eigen::StrictlyUpper>() = part.transpose();
    else
      factor_.block(columnStart, rowStart, columns, rows) = part.transpose();
  });
  return std::move(factor_);
}

void zeroed(Eigen::MatrixXd& matrix, Eigen::Index size) {
  matrix.resize(size, size);
  kembrik::parallelBlocks(
      static_cast<std::size_t>(size), static_cast<std::size_t>(tileSize), [&](std::size_t begin, std::size_t end) {
        matrix.middleCols(static_cast<Eigen::Index>(begin), static_cast<Eigen::Index>(end - begin)).setZero();
      });
}

void mirrorLower(Eigen::MatrixXd& matrix) {
  // Each block of columns reads its rows of the lower triangle a column at a time, where they lie side by side.
  const Eigen::Index size = matrix.rows();
  kembrik::parallelBlocks(static_cast<std::size_t>(size), static_cast<std::size_t>(tileSize),
                          [&](std::size_t begin, std::size_t end) {
                            const auto first = static_cast<Eigen::Index>(begin), last = static_cast<Eigen::Index>(end);
                            for (Eigen::Index source = 0; source < last; ++source)
                              for (Eigen::Index column = std::max(first, source + 1); column < last; ++column)
                                matrix(source, column) = matrix(column, source);
                          });
}

Eigen::VectorXd symmetricProduct(const Eigen::MatrixXd& symmetric, const Eigen::VectorXd& vector) {
  // Column by column, each a sum in one piece: the columns are contiguous, and they are the rows.
  const Eigen::Index size = symmetric.cols();
  const Eigen::Index columns = std::max(tileSize, leastProductWork / std::max<Eigen::Index>(size, 1));
  Eigen::VectorXd product(size);
  kembrik::parallelBlocks(
      static_cast<std::size_t>(size), static_cast<std::size_t>(columns), [&](std::size_t begin, std::size_t end) {
        const auto first = static_cast<Eigen::Index>(begin);
        const auto count = static_cast<Eigen::Index>(end - begin);
        product.segment(first, count).noalias() = symmetric.middleCols(first, count).transpose() * vector;
      });
  return product;
}

}  // namespace quenfold::ulmoq
