#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <Inferra/DetectionMap.hpp>

#include "Calls/Parameters.hpp"
#include "Metrics/AveragePrecision.hpp"
#include "Tables/Table.hpp"

/// Objects as tables hold them. A cell is a list of dictionaries, each with a "label" and "coordinates": the "x" and
/// "y" of the box's centre, its "width" and its "height", in pixels from the image's top left corner. A detection has
/// a "confidence" as well. A missing cell stands for no objects.
namespace quenfold::ulmoq {

/// Numbers class labels in the order in which they first come.
class LabelNumbers {
 public:
  explicit LabelNumbers(std::span<const std::string> known = {});

  std::size_t numberOf(const std::string& label);
  [[nodiscard]] std::vector<std::string> labels() const;

 private:
  Dictionary labels_;  // only the keys matter
};

/// The names of the two columns of a table of annotated images.
struct AnnotationColumns {
  std::string image;
  std::string annotations;

  /// Those that a call's "image_column_name" and "annotations_column_name" give.
  [[nodiscard]] static AnnotationColumns of(const Parameters& arguments);
};

/// Images and the objects that each shows.
struct AnnotatedImages {
  /// Paths or file URLs, as the table has them.
  std::vector<std::string> locations;
  std::vector<std::vector<LabeledBox>> objects;
};

/// The cells of a column of paths or file URLs. Throws an `Error` that names the column and the row if one is none.
[[nodiscard]] std::vector<std::string> readLocations(const Table& table, const std::string& column);

/// Reads a table without opening its images. Throws an `Error` that names the column, row or image at fault.
[[nodiscard]] AnnotatedImages readAnnotations(const Table& table, const AnnotationColumns& columns,
                                              LabelNumbers& labels);

/// Reads the detections for the images at `locations`, and throws likewise.
[[nodiscard]] std::vector<std::vector<inferra::Detection>> readDetections(const Column& column,
                                                                          std::span<const std::string> locations,
                                                                          LabelNumbers& labels);

/// The cell that holds `detections`, whose classes are numbered as in `labels`.
[[nodiscard]] Value cellOfDetections(std::span<const inferra::Detection> detections,
                                     std::span<const std::string> labels);

}  // namespace quenfold::ulmoq
