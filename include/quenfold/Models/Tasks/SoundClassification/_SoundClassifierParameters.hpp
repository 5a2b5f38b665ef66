#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include <quenfold/Models/Tasks/SoundClassification/_SoundDataSource.hpp>
#include <quenfold/Models/_ValidationChoice.hpp>

namespace quenfold {

/// `ModelParameters::ValidationData` of the sound classifier: `split`, `dictionary` or `none`.
class _SoundValidation : public _ValidationChoice<_SoundValidation, LabeledFiles> {
 public:
  /// Validates on the windows of `sounds`.
  [[nodiscard]] static _SoundValidation dictionary(const LabeledFiles& sounds) { return holding(sounds); }

  /// The choice that an optional dictionary stands for: the automatic split if there is none, `none` if it is empty.
  [[nodiscard]] static _SoundValidation from(const std::optional<LabeledFiles>& sounds);
  /// The same for the sounds that `source` has now. One that cannot be read counts as no dictionary.
  [[nodiscard]] static _SoundValidation from(const _SoundDataSource& source);

  /// The reverse: nothing for a split, and an empty dictionary for `none`.
  [[nodiscard]] std::optional<LabeledFiles> dictionary() const;

  /// The rows to train on, and those to validate on, if any: for a dictionary, the feature table of its files, which
  /// is a table without columns if it has no label. A split keeps a file of each label of `labelColumn` to train on.
  /// `trainingData` holds the windows of `fileCount` files, which a split that would leave none of them to train on
  /// counts in its error. Throws what the extraction of features throws.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(const VxDataTable& trainingData, double overlapFactor,
                                                            const std::string& labelColumn,
                                                            std::int64_t fileCount) const;
};

/// `VxSoundClassifier::ModelParameters`. They are checked when they are used.
struct _SoundClassifierParameters {
  using ValidationData = _SoundValidation;  ///< What the model is validated on.

  /// What the model is validated on; by default a few of the training windows.
  ValidationData validation = {};
  /// The most steps that the solver takes.
  std::int64_t maxIterations = 25;
  /// How much of each window of 975 ms the next one shares: at least 0 and below 1.
  double overlapFactor = 0.5;

  /// The validation choice as an optional dictionary: see `ValidationData::dictionary`.
  [[nodiscard]] std::optional<LabeledFiles> validationData() const { return validation.dictionary(); }
  /// Sets the validation choice from an optional dictionary: see `ValidationData::from`.
  void setValidationData(const std::optional<LabeledFiles>& sounds) { validation = ValidationData::from(sounds); }

  /// "Max Iterations: " and the number, on a line.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

}  // namespace quenfold
