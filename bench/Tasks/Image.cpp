/*
 * Benchmarks the image classifier on a folder of label folders; the input paths are read before
 * `trial.run`, but the images are handed over as files, so loading them counts as predicting.
 */
#include <quenfold/Models/Tasks/ImageClassification/VxImageClassifier.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

void run(Trial& trial) {
  const std::vector<URL> images = trial.readInputFiles();
  trial.run(
      [&] {
        return VxImageClassifier(VxImageClassifier::DataSource::labeledDirectories(trial.trainingPath()),
                                 {.validation = VxImageClassifier::ModelParameters::ValidationData::none()});
      },
      [&](const VxImageClassifier& classifier) { return classifier.predictions(images); });
}

}  // namespace

Algorithms imageAlgorithms() { return {{"image", "default", run}}; }

}  // namespace quenfold::bench
