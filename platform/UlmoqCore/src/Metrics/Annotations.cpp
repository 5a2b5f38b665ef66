/*
 * Converts between table cells and the boxes that the metrics work with, checking whatever comes
 * in. Cells give a box by its centre, while the boxes in memory are held by their corner of least
 * x and y; `boxOf` and `cellOfDetections` convert in opposite directions. Annotations and
 * predictions share `readObjects` and `boxOf`, and differ in the small reader that each passes in.
 * Callers hand the same `LabelNumbers` to both readers if their label numbers are to agree.
 */
#include "Metrics/Annotations.hpp"

#include <cmath>

namespace quenfold::ulmoq {
namespace {

/// Far beyond any image, and small enough for every product of coordinates to be finite.
constexpr double largestNumber = 1e9;

// The errors of these readers are clauses about one object.

const Value& entryOf(const Value& holder, const char* key, Type type) {
  if (holder.type() != Type::dictionary) throw Error("it is not a dictionary");
  const Value* entry = holder.dictionary().find(key);
  if (!entry) throw Error("it has no \"{}\"", key);
  // Asking for a real accepts any kind of number, so a whole number passes as a coordinate; other
  // types must match exactly.
  if (type == Type::real ? !entry->isNumber() : entry->type() != type)
    throw Error("its \"{}\" is of type {}, not {}", key, nameOf(entry->type()), nameOf(type));
  return *entry;
}

double numberOf(const Value& holder, const char* key) {
  const double number = entryOf(holder, key, Type::real).number();
  // The comparison is negated so that NaN, which compares false with everything, is refused along
  // with infinities and huge values.
  if (!(std::abs(number) <= largestNumber)) throw Error("its \"{}\" is {}", key, number);
  return number;
}

LabeledBox boxOf(const Value& object, LabelNumbers& labels) {
  const std::size_t label = labels.numberOf(entryOf(object, "label", Type::text).text());
  const Value& coordinates = entryOf(object, "coordinates", Type::dictionary);
  const double x = numberOf(coordinates, "x");
  const double y = numberOf(coordinates, "y");
  const double width = numberOf(coordinates, "width");
  const double height = numberOf(coordinates, "height");
  // From centre to corner: x = 50 with a width of 20 gives 40.
  return {label, {x - width / 2, y - height / 2, width, height}};
}

/// What `read` makes of each object in the cell of an image. `noun` is what messages call such an object.
template <class Read>
auto readObjects(const Value& cell, std::string_view location, std::string_view noun, const Read& read) {
  std::vector<decltype(read(cell))> objects;
  // An undefined cell means an image without objects, just like an empty list.
  if (cell.isUndefined()) return objects;
  if (cell.type() != Type::list)
    throw Error("The {}s of the image '{}' are not a sequence.", noun, quotation(location));
  try {
    for (const Value& object : cell.list()) objects.push_back(read(object));
  } catch (const Error& error) {
    // An object is pushed only once it has been read, so the count so far is the index of the one
    // that failed: if the third is malformed, this says 2. The clause thrown by the inner reader
    // ends the sentence.
    throw Error("The {} at index {} of the image '{}' is malformed: {}.", noun, objects.size(), quotation(location),
                error.marked());
  }
  return objects;
}

}  // namespace

LabelNumbers::LabelNumbers(std::span<const std::string> known) {
  // Entering the known labels first puts them ahead of those met later in the data.
  for (const std::string& label : known) numberOf(label);
}

// Asking for a number also enters the label, so an unknown one is no error and `labels()` may grow
// with each cell read.
std::size_t LabelNumbers::numberOf(const std::string& label) { return labels_.set(label, {}); }

std::vector<std::string> LabelNumbers::labels() const {
  std::vector<std::string> texts;
  for (const auto& entry : labels_) texts.push_back(entry.first.text());
  return texts;
}

AnnotationColumns AnnotationColumns::of(const Parameters& arguments) {
  return {arguments.get<std::string>("image_column_name"), arguments.get<std::string>("annotations_column_name")};
}

std::vector<std::string> readLocations(const Table& table, const std::string& column) {
  const Column& cells = table.column(column);
  std::vector<std::string> locations;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    // The column's type is tested per row, so an empty column passes whatever its type.
    if (cells.type() != Type::text || cells.isMissing(row))
      throw Error("Column '{}' has no image path in row {}.", quotation(column), row);
    locations.emplace_back(cells.text(row));
  }
  return locations;
}

AnnotatedImages readAnnotations(const Table& table, const AnnotationColumns& columns, LabelNumbers& labels) {
  const auto readBox = [&](const Value& object) {
    const LabeledBox read = boxOf(object, labels);
    // Checked here and not in `boxOf`, which predictions use too: the rule binds annotations only.
    if (read.box.width <= 0 || read.box.height <= 0) throw Error("its \"width\" and \"height\" must be positive");
    return read;
  };

  // Locations are read first because the errors about annotations quote them.
  AnnotatedImages images{readLocations(table, columns.image)};
  const Column& cells = table.column(columns.annotations);
  for (std::size_t row = 0; row < cells.size(); ++row)
    images.objects.push_back(readObjects(cells[row], images.locations[row], "annotation", readBox));
  return images;
}

std::vector<std::vector<inferra::Detection>> readDetections(const Column& column,
                                                            std::span<const std::string> locations,
                                                            LabelNumbers& labels) {
  // Predictions are matched to images by row alone, so the counts must agree before
  // `locations[row]` is used below.
  if (column.size() != locations.size())
    throw Error("There are predictions for {} images, but annotations for {}.", column.size(), locations.size());
  const auto readDetection = [&](const Value& object) {
    const auto [label, box] = boxOf(object, labels);
    return inferra::Detection{label, static_cast<float>(numberOf(object, "confidence")), box};
  };

  std::vector<std::vector<inferra::Detection>> found;
  for (std::size_t row = 0; row < column.size(); ++row)
    found.push_back(readObjects(column[row], locations[row], "prediction", readDetection));
  return found;
}

Value cellOfDetections(std::span<const inferra::Detection> detections, std::span<const std::string> labels) {
  List objects;
  for (const auto& [label, confidence, box] : detections) {
    // From corner back to centre: x = 40 with a width of 20 gives 50, as `boxOf` expects. Each
    // detection's label number must be an index into `labels`.
    const Dictionary coordinates{
        {"x", box.x + box.width / 2}, {"y", box.y + box.height / 2}, {"width", box.width}, {"height", box.height}};
    objects.emplace_back(
        Dictionary{{"label", labels[label]}, {"confidence", confidence}, {"coordinates", coordinates}});
  }
  // Without detections this is an empty list, which `readDetections` reads back as no objects.
  return objects;
}

}  // namespace quenfold::ulmoq
