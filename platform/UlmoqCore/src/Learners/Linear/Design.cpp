/*
 * Computes scores, gradients and second derivatives of a linear fit straight from sparse rows, and
 * turns parameters that need no conversion into a model. A sweep goes over each row's entries
 * twice, first to gather its scores and then to spread the derivatives that the response left in
 * their place. Second derivatives are added entry by entry, or through dense matrix products where
 * the rows are wide and well filled. Both ways work through runs of rows: first the curvatures of
 * the run are taken, shared by rows, then the matrix is added to, shared by columns, so that no
 * two threads write the same cell.
 */
#include "Learners/Linear/Design.hpp"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>

#include <Eigen/Core>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

/// Rows at least this wide, whose entries fill at least this share of their cells, have their second derivatives formed
/// by products of dense matrices, some features at a time.
constexpr std::size_t leastDenseWidth = 32;
constexpr double leastDenseShare = 0.5;
constexpr std::size_t featuresInDenseCurvatureBlock = 16;

void addMultiple(double factor, const double* from, double* to, std::size_t count) {
  for (std::size_t index = 0; index < count; ++index) to[index] += factor * from[index];
}

}  // namespace

// The weights end where the biases begin: with 2 features and 3 outputs, nine parameters split
// into six weights and three biases.
inferra::LinearModel Design::modelOf(std::span<const double> parameters) const {
  const auto biases = parameters.last(outputCount(parameters));
  return {{parameters.begin(), biases.begin()}, {biases.begin(), biases.end()}};
}

std::vector<double> SparseDesign::squareSums() const {
  std::vector<double> sums(width());
  for (std::size_t entry = 0; entry < entryCount(); ++entry)
    sums[rows_.indices[entry]] += double{rows_.values[entry]} * rows_.values[entry];
  return sums;
}

double SparseDesign::sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const {
  const std::size_t outputs = outputCount(parameters);
  return stripes_.sum(gradient, [&](std::size_t begin, std::size_t end, std::span<double> part) {
    std::vector<double> scores(outputs);
    double sum = 0;
    for (std::size_t row = begin; row < end; ++row) {
      const auto indices = rows_.indicesOf(row);
      const auto values = rows_.valuesOf(row);
      // Every row starts afresh from the biases, since `respond` has overwritten the scores of the
      // row before.
      std::ranges::copy(parameters.last(outputs), scores.begin());
      for (std::size_t entry = 0; entry < indices.size(); ++entry)
        addMultiple(values[entry], &parameters[indices[entry] * outputs], scores.data(), outputs);
      sum += respond(row, scores);
      // The scores are derivatives now. An entry of value 2 whose output has the derivative 0.5
      // adds 1 to that parameter's gradient.
      for (std::size_t entry = 0; entry < indices.size(); ++entry)
        addMultiple(values[entry], scores.data(), &part[indices[entry] * outputs], outputs);
      addMultiple(1, scores.data(), part.last(outputs).data(), outputs);
    }
    return sum;
  });
}

// Counts the pairs of entries in each row, the bias included, once for each pair of outputs: a row
// with 3 entries and 2 outputs takes 4 · 5 / 2 · 4 = 40. The count goes by entries even where the
// dense way is taken.
double SparseDesign::curvatureWork(std::size_t outputs) const {
  double work = 0;
  for (std::size_t row = 0; row < rowCount(); ++row) {
    const auto entries = static_cast<double>(rows_.indicesOf(row).size() + 1);
    work += entries * (entries + 1) / 2;
  }
  return work * static_cast<double>(outputs * outputs);
}

// The answer is kept after the first call, and a copy is made only if some row is out of order.
// The first call writes members, so it must not come from several threads at once.
const inferra::SparseRows& SparseDesign::rowsByFeature() const {
  if (byFeature_ != nullptr) return *byFeature_;
  bool inOrder = true;
  for (std::size_t row = 0; row < rows_.rowCount() && inOrder; ++row)
    inOrder = std::ranges::is_sorted(rows_.indicesOf(row));
  if (inOrder) return *(byFeature_ = &rows_);
  inferra::SparseRows& sorted = sorted_.emplace(rows_);
  for (std::size_t row = 0; row < rows_.rowCount(); ++row) {
    std::vector<std::size_t> order(rows_.indicesOf(row).size());
    std::iota(order.begin(), order.end(), rows_.starts[row]);
    // Sorting positions rather than the entries keeps each index with its value. Features 7, 2, 5
    // stored from position 10 on give the order 11, 12, 10.
    std::ranges::sort(order, {}, [&](std::size_t entry) { return rows_.indices[entry]; });
    for (std::size_t place = 0; place < order.size(); ++place) {
      sorted.indices[rows_.starts[row] + place] = rows_.indices[order[place]];
      sorted.values[rows_.starts[row] + place] = rows_.values[order[place]];
    }
  }
  return *(byFeature_ = &sorted);
}

void SparseDesign::addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const {
  // With 1000 rows of width 100, the dense way starts at 50,000 entries.
  if (width() >= leastDenseWidth &&
      static_cast<double>(entryCount()) >= leastDenseShare * static_cast<double>(rowCount() * width()))
    return addDenseCurvature(outputs, curvatureOf, matrix);
  const std::size_t square = outputs * outputs;
  // Every block of columns that a row has entries in needs the row's curvature: it is taken once, for a run of rows at
  // a time, so that the storage does not grow with the rows. Each cell still adds the rows in order.
  const std::size_t runRows = std::clamp<std::size_t>(mostCurvatureNumbers / square, 1, rowCount());
  // Stripes shrink as the curvature of a row grows: up to 4 outputs they have 256 rows, with 10
  // outputs 40, and from 64 outputs on a single one.
  const std::size_t stripeRows = std::clamp<std::size_t>(rowsInCurvatureStripe * 16 / square, 1, rowsInCurvatureStripe);
  std::vector<double> curvatures(runRows * square);
  for (std::size_t first = 0; first < rowCount(); first += runRows) {
    const std::size_t count = std::min(runRows, rowCount() - first);
    kembrik::parallelBlocks(count, stripeRows, [&](std::size_t begin, std::size_t end) {
      for (std::size_t row = begin; row < end; ++row)
        curvatureOf(first + row, std::span(curvatures).subspan(row * square, square));
    });
    // With one output or two, as most fits have, the loops over outputs are unrolled.
    if (outputs == 1)
      addCurvature(std::integral_constant<std::size_t, 1>(), first, first + count, curvatures, matrix);
    else if (outputs == 2)
      addCurvature(std::integral_constant<std::size_t, 2>(), first, first + count, curvatures, matrix);
    else
      addCurvature(outputs, first, first + count, curvatures, matrix);
  }
}

template <class Count>
void SparseDesign::addCurvature(Count outputs, std::size_t firstRow, std::size_t endRow,
                                std::span<const double> curvatures, std::span<double> matrix) const {
  const std::size_t size = (width() + 1) * outputs, square = outputs * outputs;
  // Fetched before the threads start, because the first call may build the sorted copy.
  const inferra::SparseRows& rows = rowsByFeature();
  const std::size_t bias = width();
  kembrik::parallelBlocks(width() + 1, featuresInSparseCurvatureBlock, [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = firstRow; row < endRow; ++row) {
      // The row's entries by feature, and the bias's 1 after them.
      const auto indices = rows.indicesOf(row);
      const auto values = rows.valuesOf(row);
      const double* curvature = &curvatures[(row - firstRow) * square];
      // Adds one entry's products with itself, with the entries from `later` on and with the bias.
      // As entries are sorted by feature, the later ones lie below the diagonal, and each pair is
      // added once.
      const auto addColumn = [&](std::size_t feature, double value, std::size_t later) {
        for (std::size_t right = 0; right < outputs; ++right) {
          double* cells = matrix.data() + (feature * outputs + right) * size;
          const double* factors = curvature + right * outputs;
          for (std::size_t left = right; left < outputs; ++left)  // the block on the diagonal: its lower half
            cells[feature * outputs + left] += value * value * factors[left];
          for (std::size_t entry = later; entry < indices.size(); ++entry) {
            const double product = value * values[entry];
            double* target = cells + std::size_t{indices[entry]} * outputs;
            for (std::size_t left = 0; left < outputs; ++left) target[left] += product * factors[left];
          }
          // The bias's product with itself was the diagonal block above; going on would add it
          // twice.
          if (feature == bias) continue;
          for (std::size_t left = 0; left < outputs; ++left) cells[bias * outputs + left] += value * factors[left];
        }
      };
      // The binary search relies on the sorted entries. In a row with features 2, 9 and 14, the
      // block from 8 to 16 starts at 9 and pairs it with 14 and the bias; the pair of 2 and 9
      // belongs to the block that holds column 2.
      auto entry = static_cast<std::size_t>(std::ranges::lower_bound(indices, begin) - indices.begin());
      for (; entry < indices.size() && indices[entry] < end; ++entry)
        addColumn(indices[entry], values[entry], entry + 1);
      // Only the last block reaches past the bias's column.
      if (end > bias) addColumn(bias, 1, indices.size());
    }
  });
}

// For each output, the products of the weighted rows, transposed, with the plain values sum value
// · curvature · value over a whole run at once. The matrix receives the same lower triangle as in
// the sparse way.
void SparseDesign::addDenseCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const {
  using Matrix = Eigen::MatrixXd;
  const auto features = static_cast<Eigen::Index>(width() + 1), size = features * static_cast<Eigen::Index>(outputs);
  const std::size_t square = outputs * outputs;
  // For each row of a run: its values with the bias's 1 last, its curvature, and for each output its values times its
  // curvature's column of that output.
  const std::size_t rowNumbers = static_cast<std::size_t>(features) + square + outputs * static_cast<std::size_t>(size);
  // With 99 features and 2 outputs, a row takes 100 + 4 + 400 = 504 numbers, so that a run has
  // 2080 rows.
  const std::size_t runRows = std::clamp<std::size_t>(mostCurvatureNumbers / rowNumbers, 1, rowCount());
  const std::size_t stripeRows = std::clamp<std::size_t>(rowsInCurvatureStripe * 16 / square, 1, rowsInCurvatureStripe);
  Matrix values(static_cast<Eigen::Index>(runRows), features);
  std::vector<Matrix> weighted(outputs, Matrix(static_cast<Eigen::Index>(runRows), size));
  std::vector<double> curvatures(runRows * square);
  for (std::size_t first = 0; first < rowCount(); first += runRows) {
    const std::size_t count = std::min(runRows, rowCount() - first);
    kembrik::parallelBlocks(count, stripeRows, [&](std::size_t begin, std::size_t end) {
      for (std::size_t row = begin; row < end; ++row) {
        const auto place = static_cast<Eigen::Index>(row);
        // The storage still holds the run before, and features without an entry must read as zero.
        values.row(place).setZero();
        const auto indices = rows_.indicesOf(first + row);
        const auto entries = rows_.valuesOf(first + row);
        for (std::size_t entry = 0; entry < indices.size(); ++entry) values(place, indices[entry]) += entries[entry];
        values(place, features - 1) = 1;
        const std::span<double> curvature = std::span(curvatures).subspan(row * square, square);
        curvatureOf(first + row, curvature);
        for (std::size_t right = 0; right < outputs; ++right)
          for (Eigen::Index feature = 0; feature < features; ++feature)
            for (std::size_t left = 0; left < outputs; ++left)
              weighted[right](place, feature * static_cast<Eigen::Index>(outputs) + static_cast<Eigen::Index>(left)) =
                  values(place, feature) * curvature[right * outputs + left];
      }
    });
    // The last run may be shorter than the storage; the rows beyond `count` are left over from the
    // run before and must stay out of the products.
    const auto rows = static_cast<Eigen::Index>(count);
    kembrik::parallelBlocks(
        static_cast<std::size_t>(features), featuresInDenseCurvatureBlock, [&](std::size_t begin, std::size_t end) {
          const auto low = static_cast<Eigen::Index>(begin), columns = static_cast<Eigen::Index>(end - begin);
          const Eigen::Index top = low * static_cast<Eigen::Index>(outputs),
                             below = static_cast<Eigen::Index>(end * outputs);  // the rows past the block's features
          // Columns of neighbouring features for the same output lie `outputs` columns apart in
          // the matrix, hence the stride.
          for (std::size_t right = 0; right < outputs; ++right) {
            // The column of each feature of the block for this output, from the block's first parameter down.
            Eigen::Map<Matrix, 0, Eigen::OuterStride<>> target(
                matrix.data() + (top + static_cast<Eigen::Index>(right)) * size + top, size - top, columns,
                Eigen::OuterStride<>(static_cast<Eigen::Index>(outputs) * size));
            const auto block = values.topRows(rows).middleCols(low, columns);
            // Everything past the block's features lies below the diagonal, so the full rectangle
            // is added. The last block has nothing there.
            if (below < size)
              target.bottomRows(size - below).noalias() +=
                  weighted[right].topRows(rows).rightCols(size - below).transpose() * block;
            // Among the block's own parameters, only the lower triangle.
            const Matrix own = weighted[right].topRows(rows).middleCols(top, below - top).transpose() * block;
            // The product fills the whole square, but only cells from the diagonal down may be
            // added, as what lies above has to stay untouched. With 2 outputs, the block's second
            // feature and `right` = 1 start at cell 3.
            for (Eigen::Index column = 0; column < columns; ++column)
              for (Eigen::Index cell = column * static_cast<Eigen::Index>(outputs) + static_cast<Eigen::Index>(right);
                   cell < below - top; ++cell)
                target(cell, column) += own(cell, column);
          }
        });
  }
}

}  // namespace quenfold::ulmoq
