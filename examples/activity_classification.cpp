// Trains an activity classifier and runs its model file: activity_classification [FOLDER-OF-LABEL-FOLDERS FEATURE...]

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <Kembrik/Random.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Something to learn from when no folder is given: an accelerometer at 50 Hz, worn while resting, walking and jumping.
std::string recordMoves() {
  // The fixed seed makes each run draw the same numbers.
  kembrik::Random random(7);
  for (const std::string move : {"resting", "walking", "jumping"}) {
    std::filesystem::create_directories("moves/" + move);
    for (int recording = 0; recording < 12; ++recording) {
      std::ofstream file("moves/" + move + "/" + std::to_string(recording) + ".csv");
      file << "acc_x,acc_y,acc_z\n";
      // Steps for each second, varied between recordings: a draw of 1 turns 1.8 into 1.98. Resting
      // draws a rate too, but its samples don't depend on it.
      const double steps = (move == "walking" ? 1.8 : 2.6) * (1 + 0.1 * random.normal());
      // At 50 samples a second, 400 samples last 8 seconds.
      for (int sample = 0; sample < 400; ++sample) {
        // After 50 samples, one second, the phase has made `steps` full turns.
        const double phase = 2 * M_PI * steps * sample / 50.0;
        const double bounce = move == "resting" ? 0 : move == "walking" ? 0.3 * std::sin(phase) : 1.5 * std::sin(phase);
        // The comparison counts as 1 or 0, so only walking sways on the first axis, at half the
        // rate of the steps. The third axis varies around 1 and carries the bounce.
        file << 0.1 * random.normal() + 0.2 * std::cos(phase / 2) * (move == "walking") << ',' << 0.05 * random.normal()
             << ',' << 1 + bounce + 0.05 * random.normal() << '\n';
      }
    }
  }
  return "moves";
}

}  // namespace

int main(int count, char** arguments) try {
  // A folder counts only with at least one feature after it; otherwise the generated recordings
  // are used.
  const auto source = VxActivityClassifier::DataSource::labeledDirectories(count > 2 ? arguments[1] : recordMoves());
  const std::vector<std::string> features = count > 2 ? std::vector<std::string>(arguments + 2, arguments + count)
                                                      : std::vector<std::string>{"acc_x", "acc_y", "acc_z"};
  const VxDataTable recordings = source.stratifiedSplit({0.75, 0.25}, 1, features, "label", "recordingFile");
  // Partition 0 is the share of 0.75, for training, and partition 1 the share of 0.25, for the
  // test.
  const VxDataTable training = recordings[recordings["partition"] == 0];
  const VxDataTable testing = recordings[recordings["partition"] == 1];

  // The features must be the same here, in the evaluation and in the inputs of the model below. A
  // window of 50 samples is one second of the generated recordings.
  const VxActivityClassifier classifier(training, features, "label", "recordingFile", {.predictionWindowSize = 50});
  std::cout << classifier << "\nPerformance on Test Data\n"
            << classifier.evaluation(testing, features, "label", "recordingFile") << '\n';
  classifier.write("Moves.vxmodel");

  // An application that only runs the model needs no more than Inferra: it hands over a second of samples.
  const VxModel model = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL("Moves.vxmodel"));
  VxFeatures window;
  for (const std::string& feature : features) {
    // A cell holds the whole series of a recording, so row 0 gives one feature of the first test
    // recording.
    const VxDataValue::SequenceType recording = *testing[feature][0].sequenceValue();
    std::vector<double> samples;
    for (const VxDataValue& sample : recording) samples.push_back(*sample.doubleValue());
    // Cuts the series to the window size of the training: 400 samples become 50. The minimum
    // matters for a shorter one, since `resize(50)` alone would fill 30 samples up with zeros.
    samples.resize(std::min<std::size_t>(samples.size(), 50));
    window[feature] = samples;
  }
  std::cout << "A second of '" << *testing["label"][0].stringValue() << "' is '" << model.prediction(window).value
            << "'\n";
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
