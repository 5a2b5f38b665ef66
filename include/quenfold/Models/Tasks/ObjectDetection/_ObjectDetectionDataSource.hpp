#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// `VxObjectDetector::DataSource::Synopsis`: what a folder of annotated images holds. Every list is in listing order.
struct _ObjectDetectionSynopsis {
  std::vector<URL> rawFileURLs;         ///< Every entry of the image folder that is not hidden.
  std::vector<URL> validImageFileURLs;  ///< The images of the folder that can be read.
  /// The image that each record of the annotation file names, whether it is there or not.
  std::vector<URL> annotatedFileURLs;
  /// The readable images that some record names.
  std::vector<URL> validAnnotatedImageFileURLs;
  /// For each class, a readable image once for each object of that class that a record draws on it.
  std::map<std::string, std::vector<URL>> validAnnotatedImageFileURLsPerClass;
};

/// `VxObjectDetector::DataSource`: a folder of JPEG and PNG images and a JSON file that says what they show.
///
/// The file holds an array of records, or one record a line. Each names an image, by its path below the folder, and
/// lists the objects on it:
///
///     [{"imagefilename": "street.jpg",
///       "annotation": [{"label": "car", "coordinates": {"x": 120, "y": 80, "width": 60, "height": 40}}]}]
///
/// "x" and "y" are the centre of the box, "width" and "height" its size, all in pixels of the upright image from its
/// top left corner, as integers or doubles. If the two properties have other names, the first records tell which: the
/// first that holds the name of a readable image of the folder, and the first that holds a list of objects. An image
/// on which nothing is drawn has an empty list. If the folder has subfolders, only their images count, and the records
/// name them by "subfolder/name.jpg". The source is read afresh each time it is used.
class _ObjectDetectionDataSource {
 public:
  using Synopsis = _ObjectDetectionSynopsis;  ///< What `inspect` tells.

  /// @name The two layouts
  /// @{

  /// The images and the one JSON file lie in `folder`.
  [[nodiscard]] static _ObjectDetectionDataSource directoryWithImagesAndJsonAnnotation(URL folder) {
    return {folder, std::move(folder)};
  }
  /// The images lie in `folder`, the records in `annotationFile`, which may be anywhere.
  [[nodiscard]] static _ObjectDetectionDataSource directoryWithImages(URL folder, URL annotationFile) {
    return {std::move(folder), std::move(annotationFile)};
  }
  /// @}

  /// The folder of the images.
  [[nodiscard]] const URL& imageFolder() const { return folder_; }
  /// The annotation file, or the folder in which it is the only JSON file.
  [[nodiscard]] const URL& annotationLocation() const { return annotations_; }

  /// A row for each record that names an image of the folder: the annotation file's properties, the names as
  /// "imagefilename" and the objects as "annotation", and the image's path as "imagePath", in place of any property of
  /// that name. A record that names no image of the folder is left out with a notice that names it, by its number from
  /// 0, and the image. Throws `QuenfoldError` if
  /// there is not exactly one JSON file, a property cannot be told, or no record names an image of the folder, and
  /// `KBError` for a folder or file that cannot be listed or read.
  [[nodiscard]] VxDataTable imagesWithObjectAnnotations() const;

  /// `imagesWithObjectAnnotations` with a column "partition" that numbers each row's part from 0, so that the images
  /// that show the same set of classes are spread over the parts by `proportions` (see ProportionalSplit.hpp). If the
  /// column `annotationColumn` holds no lists, its cells are the classes. Throws as `imagesWithObjectAnnotations`
  /// does, and `QuenfoldError::generic` for a negative seed, bad proportions or a column that is not there.
  [[nodiscard]] VxDataTable stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed = timestampSeed(),
                                            const std::string& annotationColumn = "annotation") const;

  /// What the folder and the annotation file hold. Only the properties "imagefilename" and "annotation" are looked
  /// at; without them the lists of annotated images are empty. Throws `QuenfoldError::type` if a record of a readable
  /// image has no list of objects with texts as labels, and the errors of `imagesWithObjectAnnotations`.
  [[nodiscard]] Synopsis inspect() const;

 private:
  _ObjectDetectionDataSource(URL folder, URL annotations)
      : folder_(std::move(folder)), annotations_(std::move(annotations)) {}

  URL folder_;
  URL annotations_;
};

}  // namespace quenfold
