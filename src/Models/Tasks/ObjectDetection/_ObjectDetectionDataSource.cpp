/*
 * Reads a source of annotated images into a table and can assign its rows to partitions by the
 * classes each image shows. For the split, every annotation list is reduced to a text, a helper
 * table of those texts is split, and the resulting partition column is attached to the original
 * table.
 */
#include <algorithm>
#include <set>

#include <quenfold/DataTables/_RandomUtilities.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectionDataSource.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {
namespace {

/// The classes that an image shows, each once, in a text that no other set of classes gives.
std::string classesOn(const VxDataValue& objects) {
  // The set sorts the labels and drops repeats, so dog, cat, dog and cat, dog both end as
  // "3:cat3:dog".
  std::set<std::string> labels;
  // A cell that is no sequence counts as showing nothing, and objects without a string label are
  // passed over.
  for (const VxDataValue& object : objects.sequenceValue().value_or(VxDataValue::SequenceType())) {
    const auto entries = object.dictionaryValue();
    const auto label = entries ? (*entries)[VxDataValue("label")] : std::nullopt;
    if (label && label->stringValue()) labels.insert(*label->stringValue());
  }
  std::string text;
  // The length keeps joined labels apart: "ab" and "c" give "2:ab1:c", "a" and "bc" give
  // "1:a2:bc".
  for (const std::string& label : labels) text += std::to_string(label.size()) + ":" + label;
  return text;
}

}  // namespace

VxDataTable _ObjectDetectionDataSource::imagesWithObjectAnnotations() const {
  return _ImageUtilities::getImageURLsAndObjectAnnotations(*this);
}

VxDataTable _ObjectDetectionDataSource::stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed,
                                                        const std::string& annotationColumn) const {
  VxDataTable table = imagesWithObjectAnnotations();
  if (seed < 0)
    throw QuenfoldError::generic("The seed of a split must not be negative, but it is " + std::to_string(seed) + ".");
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  const VxUntypedColumn annotations = table[annotationColumn];
  if (!annotations.isValid() || annotations.type() != VxDataValue::ValueType::sequence)
    return stratifiedSplitGenerator(proportions, generator, table, annotationColumn);

  std::vector<std::string> classes;
  for (const VxDataValue& objects : annotations) classes.push_back(classesOn(objects));
  const VxDataTable parts = VxDataTable{{"classes", classes}}.stratifiedSplit(proportions, "classes", generator);
  // Partitions are matched to images by row position, so the helper table needs one text per row,
  // in the same order.
  table.addColumn(parts["partition"], "partition");
  return table;
}

_ObjectDetectionSynopsis _ObjectDetectionDataSource::inspect() const {
  return _ImageUtilities::getDataSourceSynopsisForObjectDetection(*this);
}

}  // namespace quenfold
