#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/ProportionalSplit.hpp>

namespace quenfold {

/// `VxImageClassifier::DataSource`: a folder of labelled JPEG and PNG files. It is read afresh each time it is used.
class _ImageDataSource {
 public:
  /// How a folder tells the labels.
  enum class Layout {
    labeledDirectories,  ///< It has a subfolder for each label, named after it.
    labeledFiles         ///< Each file's name starts with its label and a period: "cat.1.jpg".
  };

  /// @name A folder of each layout
  /// @{

  /// A source that reads `folder` in the layout of that name.
  [[nodiscard]] static _ImageDataSource labeledDirectories(URL folder) {
    return {Layout::labeledDirectories, std::move(folder)};
  }
  [[nodiscard]] static _ImageDataSource labeledFiles(URL folder) { return {Layout::labeledFiles, std::move(folder)}; }
  /// @}

  /// How the folder tells the labels.
  [[nodiscard]] Layout layout() const { return layout_; }
  /// The folder.
  [[nodiscard]] const URL& folder() const { return folder_; }

  /// The readable images of each label. Throws what `_ImageUtilities::getImageURLsAndLabels` throws.
  [[nodiscard]] LabeledFiles labeledImages() const;

  /// Deals each label's images at random into one part for each of `proportions`. Throws as `labeledImages` does, and
  /// `QuenfoldError` for a negative seed or proportion, or if no proportion is above zero.
  [[nodiscard]] std::vector<LabeledFiles> stratifiedSplit(const std::vector<double>& proportions,
                                                          std::int64_t seed = timestampSeed()) const;
  /// The same, drawing from `generator`.
  [[nodiscard]] std::vector<LabeledFiles> stratifiedSplit(const std::vector<double>& proportions,
                                                          RandomNumberGenerator auto& generator) const {
    return stratifiedSplitGenerator(proportions, generator, labeledImages());
  }

 private:
  _ImageDataSource(Layout layout, URL folder) : layout_(layout), folder_(std::move(folder)) {}

  Layout layout_;
  URL folder_;
};

}  // namespace quenfold
