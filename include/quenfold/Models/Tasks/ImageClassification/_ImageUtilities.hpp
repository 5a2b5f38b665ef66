#pragma once

#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageDataSource.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

namespace quenfold {

/// Finds the image files that a trainer can use. A folder that cannot be listed throws the platform's `KBError`.
struct _ImageUtilities {
  /// Whether `file` starts as a sound JPEG or PNG file, whatever it is called. Its pixels are not decoded.
  [[nodiscard]] static bool isReadableImage(const URL& file);

  /// Those of `files` that are readable images, in order. Each other one is logged as skipped.
  [[nodiscard]] static std::vector<URL> validateImageURLs(const std::vector<URL>& files);

  /// The readable images of each label of `source`. If a label has none, that is logged for each such label and
  /// `QuenfoldError::generic` is thrown.
  [[nodiscard]] static LabeledFiles getImageURLsAndLabels(const _ImageDataSource& source);

  /// Every entry of the subfolders of `folder` that is not hidden, be it an image or not. Without subfolders, the
  /// folder's own files with an image's extension; throws `QuenfoldError::generic` if there is none.
  [[nodiscard]] static std::vector<URL> getImageURLs(const URL& folder);
};

}  // namespace quenfold
