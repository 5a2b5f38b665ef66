/*
 * Flattens images grouped by label into a table with one row per file.
 */
#include "Models/Tasks/ImageClassification/ImageTable.hpp"

#include <string>
#include <vector>

#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {

VxDataTable generateImageTable(const LabeledFiles& images) {
  std::vector<std::string> locations;
  std::vector<std::string> labels;
  for (const auto& [label, files] : images) {
    // Both columns grow by `files.size()` for each label, which keeps the rows aligned; a label
    // without files adds none.
    labels.insert(labels.end(), files.size(), label);
    for (const URL& file : files) locations.push_back(file.absoluteString());
  }
  return {{defaultImageColumnName, locations}, {defaultLabelColumnName, labels}};
}

}  // namespace quenfold
