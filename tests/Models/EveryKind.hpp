#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <Inferra/VxModel.hpp>

#include <quenfold/Models/VxModelMetadata.hpp>

#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {

/// A fixed input: what the runtime takes, and the file or text that the trainer's own members take for the same.
struct Probe {
  VxFeatures inputs;
  std::string subject;
};

/// A model just trained, evaluated and described.
struct Trained {
  VxModel model;                                                  ///< As the trainer runs it.
  std::function<void(const URL&, const VxModelMetadata&)> write;  ///< The trainer's own `write`.
  std::vector<VxFeatureValue> answers;  ///< What the trainer's own members answer for the probes, as `view` shows.
  std::string description;              ///< What the trainer says of itself, where it does.
};

/// A kind of model, and how to train one quickly on small data that it can learn from.
struct Kind {
  std::string name;
  /// The same inputs every time, made in the folder where they need files.
  std::function<std::vector<Probe>(const TemporaryFolder&)> probes;
  /// Trains in the folder, expects a sound evaluation and description, and answers the probes.
  std::function<Trained(const TemporaryFolder&, const std::vector<Probe>&)> train;
  /// The part of the runtime's answer that the trainer's own members give as well.
  std::function<VxFeatureValue(const VxPrediction&)> view = [](const VxPrediction& answer) { return answer.value; };
  /// Whether a model file of the kind is kept among the fixtures. Not where the smallest file is megabytes.
  bool kept = true;
};

/// Shows a kind by its name.
void PrintTo(const Kind& kind, std::ostream* stream);

/// Every kind of model, each under a name of its own.
const std::vector<Kind>& everyKind();

/// A prediction as the stored fixtures keep it: the value and the scores, with numbers to nine digits.
std::string textOf(const VxPrediction& prediction);

}  // namespace quenfold::test
