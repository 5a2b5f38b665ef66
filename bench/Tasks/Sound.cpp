/*
 * Benchmarks the sound classifier on a folder of label folders; the input paths are read before
 * `trial.run`, but the sounds are handed over as files, so loading them counts as predicting.
 */
#include <quenfold/Models/Tasks/SoundClassification/VxSoundClassifier.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

void run(Trial& trial) {
  const std::vector<URL> sounds = trial.readInputFiles();
  trial.run(
      [&] {
        return VxSoundClassifier(VxSoundClassifier::DataSource::labeledDirectories(trial.trainingPath()),
                                 {.validation = VxSoundClassifier::ModelParameters::ValidationData::none()});
      },
      [&](const VxSoundClassifier& classifier) { return classifier.predictions(sounds); });
}

}  // namespace

Algorithms soundAlgorithms() { return {{"sound", "default", run}}; }

}  // namespace quenfold::bench
