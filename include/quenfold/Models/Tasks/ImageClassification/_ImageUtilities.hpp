#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Kembrik/FunctionRef.hpp>
#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageDataSource.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

namespace quenfold {

class _ObjectDetectionDataSource;
struct _ObjectDetectionSynopsis;

/// Finds the image files that a trainer can use. A folder that cannot be listed throws the platform's `KBError`.
struct _ImageUtilities {
  /// Whether `file` starts as a sound JPEG or PNG file, whatever it is called. Its pixels are not decoded.
  [[nodiscard]] static bool isReadableImage(const URL& file);

  /// Those of `files` that are usable images, in order: JPEG or PNG files that can be read, are not too large, and
  /// decode (`PXImageSource::verify`, which keeps no pixel), checked in parallel. Each other one is logged as skipped,
  /// with the reason.
  [[nodiscard]] static std::vector<URL> validateImageURLs(const std::vector<URL>& files);

  /// The usable images of each label. If a label has none, that is logged for each such label and
  /// `QuenfoldError::generic` is thrown.
  [[nodiscard]] static LabeledFiles usableImages(LabeledFiles images);

  /// The `usableImages` of each label of `source`: of the files with an image's extension, readable or not, so that
  /// one that cannot be read is logged with the reason.
  [[nodiscard]] static LabeledFiles getImageURLsAndLabels(const _ImageDataSource& source);

  /// Every entry of the subfolders of `folder` that is not hidden, be it an image or not. Without subfolders, the
  /// folder's own files with an image's extension, readable or not, as `validateImageURLs` tells; throws
  /// `QuenfoldError::generic` if there is none. Of the folder's
  /// other files, those of a known type are logged as skipped, but for `annotations`, which is read all the same.
  [[nodiscard]] static std::vector<URL> getImageURLs(const URL& folder,
                                                     const std::optional<URL>& annotations = std::nullopt);

  /// @name Annotated images, for the object detector
  /// See ObjectDetection/_ObjectDetectionDataSource.hpp for the layout.
  /// @{

  /// The rows of `table` whose image, named by its path or file URL in `imageColumn`, is usable as
  /// `validateImageURLs` tells, which logs each other one once as skipped, with the reason. Rows without a text there
  /// are kept, for the learner to refuse.
  [[nodiscard]] static VxDataTable withUsableImages(const VxDataTable& table, const std::string& imageColumn);
  /// What `_ObjectDetectionDataSource::imagesWithObjectAnnotations` gives. A property name that is given is taken as
  /// it is, without a search.
  [[nodiscard]] static VxDataTable getImageURLsAndObjectAnnotations(
      const _ObjectDetectionDataSource& source, const std::optional<std::string>& imageColumnName = std::nullopt,
      const std::optional<std::string>& labelColumnName = std::nullopt);
  /// `defaultName` if the table has such a column. Otherwise the column of the first cell of `columnType` that
  /// `validateContent` accepts, looking at the first 10 rows or the first fifth of them, whichever is more, and in
  /// each row from left to right. Throws `QuenfoldError::type` for a table without rows, or if no cell is accepted.
  [[nodiscard]] static std::string findColumnWithNonDefaultName(
      const VxDataTable& table, const URL& directoryURL, VxDataValue::ValueType columnType,
      const std::string& defaultName, kembrik::FunctionRef<bool(const VxDataValue&, const URL&)> validateContent);
  /// Whether `value` is a text that names a readable image in `directoryURL`.
  [[nodiscard]] static bool validateImageContent(const VxDataValue& value, const URL& directoryURL);
  /// Whether `value` is a list whose first element is a dictionary with a text "label" and a dictionary
  /// "coordinates". An empty list is not, whatever the folder.
  [[nodiscard]] static bool validateAnnotationContent(const VxDataValue& value, const URL& directoryURL);
  /// What `_ObjectDetectionDataSource::inspect` gives.
  [[nodiscard]] static _ObjectDetectionSynopsis getDataSourceSynopsisForObjectDetection(
      const _ObjectDetectionDataSource& source);
  /// @}
};

}  // namespace quenfold
