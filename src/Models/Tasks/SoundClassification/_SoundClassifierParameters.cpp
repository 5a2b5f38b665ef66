#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/Tasks/SoundClassification/_SoundClassifierParameters.hpp>

#include "Models/Tasks/SoundClassification/FeatureTable.hpp"

namespace quenfold {

_SoundValidation _SoundValidation::from(const std::optional<LabeledFiles>& sounds) {
  if (!sounds) return split();
  return sounds->empty() ? none() : dictionary(*sounds);
}

_SoundValidation _SoundValidation::from(const _SoundDataSource& source) {
  return from(_attempt<std::exception>([&] { return source.labeledSounds(); }));
}

std::optional<LabeledFiles> _SoundValidation::dictionary() const {
  if (const auto* sounds = payload<LabeledFiles>()) return *sounds;
  return isNone() ? std::optional(LabeledFiles()) : std::nullopt;
}

VxDataTable::ValidationSplit _SoundValidation::generateTables(const VxDataTable& trainingData, double overlapFactor,
                                                              const std::string& labelColumn,
                                                              std::int64_t fileCount) const {
  return divide(
      trainingData,
      [&](const LabeledFiles& sounds) { return sounds.empty() ? VxDataTable() : generateTable(sounds, overlapFactor); },
      labelColumn, "the windows of all " + std::to_string(fileCount) + (fileCount == 1 ? " file" : " files"));
}

std::string _SoundClassifierParameters::description() const {
  return "Max Iterations: " + std::to_string(maxIterations) + "\n";
}

}  // namespace quenfold
