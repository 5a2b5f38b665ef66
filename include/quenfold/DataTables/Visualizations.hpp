#pragma once

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/DataTables/VxVisualizable.hpp>
#include <quenfold/Wrappers/QNFPlot.hpp>

/// Charts of columns and tables, each 720 by 550 pixels. A column that is invalid, or holds anything but numbers or
/// texts, has no chart. Copies of a visualization share their progress.
namespace quenfold {

/// What the visualizations of one chart have in common. Without a chart there is no image, and nothing to stream.
class _PlotVisualization : public VxStreamingVisualizable {
 public:
  /// @name The members of `VxStreamingVisualizable`
  /// @{

  /// The `trellenDescription` is the `pxImage`, a `std::optional<PXImage>`.
  [[nodiscard]] std::optional<PXImage> pxImage() const override;
  [[nodiscard]] std::any trellenDescription() const override { return pxImage(); }
  void nextIteration() override;
  [[nodiscard]] bool hasFinishedStreaming() const override;
  /// @}

 protected:
  /// Shows `plot`, or carries its error.
  explicit _PlotVisualization(const _ResultType<QNFPlot>& plot);

 private:
  std::optional<QNFPlot> plot_;
};

/// The distribution of one column: a histogram of numbers, or bars for the most frequent texts.
class Vx1DVisualization final : public _PlotVisualization {
 public:
  /// The chart of `column`.
  explicit Vx1DVisualization(const VxUntypedColumn& column);
};

/// One column against another: a scatter of numbers, or a heat map if they are many; boxes for numbers by text.
class Vx2DVisualization final : public _PlotVisualization {
 public:
  /// The chart of two columns of one length.
  Vx2DVisualization(const VxUntypedColumn& x, const VxUntypedColumn& y);
};

/// The distribution of each column of a table.
class VxDataTableVisualization final : public VxStreamingVisualizable {
 public:
  /// The charts of `table`.
  explicit VxDataTableVisualization(const VxDataTable& table);

  /// The charts on top of each other without gaps, the first column's at the bottom.
  /// Nothing if there are none, or too many for one bitmap.
  [[nodiscard]] std::optional<PXImage> pxImage() const override;
  /// A `std::vector<std::optional<PXImage>>` with an entry for each column.
  [[nodiscard]] std::any trellenDescription() const override { return images(); }
  /// Advances every chart.
  void nextIteration() override;
  /// Whether every chart is final.
  [[nodiscard]] bool hasFinishedStreaming() const override;

 private:
  std::vector<std::optional<PXImage>> images() const;

  std::vector<Vx1DVisualization> charts_;
};

/// @name The visualization of a column, a pair of columns or a table
/// @{

/// Columns may be typed or not.
[[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show(const VxUntypedColumn& column);
[[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show(const VxUntypedColumn& x, const VxUntypedColumn& y);
[[nodiscard]] std::unique_ptr<VxStreamingVisualizable> show(const VxDataTable& table);
/// @}

}  // namespace quenfold
