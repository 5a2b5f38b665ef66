/*
 * Benchmarks the activity classifier on a folder with one subfolder of recordings for each label.
 * The paths of the inputs and the names of the features are settled before `trial.run`, so neither
 * counts as training. The input recordings are loaded in the predicting lambda, so that loading
 * does count as predicting.
 */
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <quenfold/Models/Tasks/ActivityClassification/VxActivityClassifier.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

/// Every column of the first recording, in name order, is a feature.
std::vector<std::string> featuresOf(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& label : std::filesystem::directory_iterator(folder))
    if (label.is_directory())
      for (const auto& file : std::filesystem::directory_iterator(label.path())) files.push_back(file.path());
  if (files.empty()) throw std::invalid_argument("There is no recording in " + folder + ".");
  // Directory iterators give entries in no fixed order, so the smallest path is taken to get the
  // same recording each time.
  const VxDataTable::ColumnNames names = VxDataTable(URL(*std::ranges::min_element(files))).columnNames();
  return {names.begin(), names.end()};
}

void run(Trial& trial) {
  const std::vector<URL> recordings = trial.readInputFiles();
  const std::vector<std::string> features = featuresOf(trial.trainingPath());
  trial.run(
      [&] {
        return VxActivityClassifier(VxActivityClassifier::DataSource::labeledDirectories(trial.trainingPath()),
                                    features);
      },
      [&](const VxActivityClassifier& classifier) {
        std::vector<std::vector<std::string>> labels;
        for (const URL& recording : recordings) labels.push_back(classifier.predictions(VxDataTable(recording)));
        return labels;
      });
}

}  // namespace

Algorithms activityAlgorithms() { return {{"activity", "default", run}}; }

}  // namespace quenfold::bench
