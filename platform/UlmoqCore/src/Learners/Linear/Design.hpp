#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <Inferra/LinearModel.hpp>
#include <Inferra/SparseRows.hpp>
#include <Kembrik/FunctionRef.hpp>

#include "Learners/DenseRows.hpp"
#include "Learners/Linear/Stripes.hpp"

namespace quenfold::ulmoq {

/// The columns of the second derivatives that one thread adds to at a time, in features, in a dense design and in a
/// sparse one, whose columns take less work each and less evenly.
inline constexpr std::size_t featuresInCurvatureBlock = 32, featuresInSparseCurvatureBlock = 8;
/// The rows whose curvature by their scores one thread takes at a time, with one output or few.
inline constexpr std::size_t rowsInCurvatureStripe = 256;
/// The most numbers of the rows' curvatures by their scores that a sparse design holds at once while it forms the
/// second derivatives (8 MB), unless one row has more.
inline constexpr std::size_t mostCurvatureNumbers = std::size_t{1} << 20;

/// The examples of a linear fit, as the solver sees them: something to multiply by. It serves one fit at a time.
///
/// Parameters are laid out like the weights of `inferra::LinearModel`, with the biases as one more feature at the end.
class Design {
 public:
  /// Replaces one row's scores by the derivatives of something with respect to them, and returns that something.
  using Response = kembrik::FunctionRef<double(std::size_t row, std::span<double> scores)>;
  /// Fills `curvature` with the second derivatives of something by one row's scores: outputs × outputs, symmetric.
  using RowCurvature = kembrik::FunctionRef<void(std::size_t row, std::span<double> curvature)>;

  virtual ~Design() = default;

  [[nodiscard]] virtual std::size_t rowCount() const = 0;
  [[nodiscard]] virtual std::size_t width() const = 0;
  /// How many feature values a sweep reads.
  [[nodiscard]] virtual std::size_t entryCount() const = 0;
  /// For each feature, the sum of its squares.
  [[nodiscard]] virtual std::vector<double> squareSums() const = 0;

  /// Scores every row under `parameters`, lets `respond` answer, and fills `gradient` with the derivatives of the sum
  /// of the responses, which it returns. Rows are shared among threads; the result does not depend on how many.
  virtual double sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const = 0;

  /// About how many multiplications `addCurvature` takes for `outputs` outputs.
  [[nodiscard]] virtual double curvatureWork(std::size_t outputs) const = 0;
  /// Adds the second derivatives of the sum of something over the rows by the parameters to the lower triangle of
  /// `matrix`, which is square and column-major, with one column for each parameter; `curvatureOf` tells that
  /// something's derivatives by a row's scores, and may be called from several threads at once. Columns are shared
  /// among threads; the result does not depend on how many. The storage that it takes besides does not grow with the
  /// rows.
  virtual void addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const = 0;

  /// The model that gives unprepared examples the scores that `parameters` give here.
  [[nodiscard]] virtual inferra::LinearModel modelOf(std::span<const double> parameters) const;

 protected:
  [[nodiscard]] std::size_t outputCount(std::span<const double> parameters) const {
    return parameters.size() / (width() + 1);
  }
};

/// Sparse examples, taken as they are. The rows must outlive the design.
class SparseDesign final : public Design {
 public:
  explicit SparseDesign(const inferra::SparseRows& rows)
      : rows_(rows), stripes_(rows.rowCount(), rows.width, rows.values.size()) {}

  [[nodiscard]] std::size_t rowCount() const override { return rows_.rowCount(); }
  [[nodiscard]] std::size_t width() const override { return rows_.width; }
  [[nodiscard]] std::size_t entryCount() const override { return rows_.values.size(); }
  [[nodiscard]] std::vector<double> squareSums() const override;
  double sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const override;
  [[nodiscard]] double curvatureWork(std::size_t outputs) const override;
  void addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const override;

 private:
  /// Adds the parts of the rows from `firstRow` to `endRow`, given their `curvatures` from the first on, for `outputs`
  /// outputs: a number, or one that is known when compiling.
  template <class Count>
  void addCurvature(Count outputs, std::size_t firstRow, std::size_t endRow, std::span<const double> curvatures,
                    std::span<double> matrix) const;
  /// `addCurvature` for rows that are mostly filled, by products of dense matrices.
  void addDenseCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const;
  /// The rows with their entries by feature: as they are, or a sorted copy, made when first asked for.
  [[nodiscard]] const inferra::SparseRows& rowsByFeature() const;

  const inferra::SparseRows& rows_;
  mutable std::optional<inferra::SparseRows> sorted_;
  mutable const inferra::SparseRows* byFeature_ = nullptr;  ///< `rows_` or `sorted_`, once known
  mutable Stripes<double> stripes_;
};

/// Dense examples, standardised without a copy. The rows must outlive the design.
class DenseDesign final : public Design {
 public:
  /// Throws `Error` if a feature is not finite.
  explicit DenseDesign(DenseRows rows);

  [[nodiscard]] std::size_t rowCount() const override { return rows_.rowCount(); }
  [[nodiscard]] std::size_t width() const override { return rows_.width; }
  [[nodiscard]] std::size_t entryCount() const override { return rows_.values.size(); }
  [[nodiscard]] std::vector<double> squareSums() const override { return squareSums_; }
  double sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const override;
  [[nodiscard]] double curvatureWork(std::size_t outputs) const override;
  void addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const override;
  [[nodiscard]] inferra::LinearModel modelOf(std::span<const double> parameters) const override;

 private:
  void measure(std::size_t firstFeature, std::size_t endFeature);

  DenseRows rows_;
  std::vector<double> means_;
  std::vector<double> scales_;  // zero for a constant feature
  std::vector<double> squareSums_;
  mutable Stripes<float> stripes_;
};

}  // namespace quenfold::ulmoq
