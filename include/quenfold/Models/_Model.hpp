#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <Inferra/VxModel.hpp>
#include <Kembrik/AttributedString.hpp>

#include <quenfold/Models/VxClassifierMetrics.hpp>
#include <quenfold/Models/VxModelMetadata.hpp>
#include <quenfold/Models/VxObjectDetectorMetrics.hpp>
#include <quenfold/Models/VxRegressorMetrics.hpp>
#include <quenfold/Models/_ModelOutput.hpp>
#include <quenfold/Models/_ModelType.hpp>
#include <quenfold/Models/_TrainingOption.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {

/// A trained core model with its compiled twin: the one road by which trainers train, predict, evaluate and write.
///
/// It has an identity, which the copies of a trainer share. Any number of threads can train at once, and use the const
/// members of one model. What fails throws `QuenfoldError`, except that metrics carry their error.
class _Model {
 public:
  using ModelType = _ModelType;        ///< The kinds of model.
  using Parameters = _TrainingOption;  ///< One option of a training.
  using Output = _ModelOutput;         ///< A reply of the core.
  /// The fields of a core model, by name.
  using Attributes = std::map<std::string, std::variant<VxDataValue, VxUntypedColumn, VxDataTable>>;

  /// Trains a model of the kind `type`, then exports, compiles and loads it. Meanwhile the machine is kept awake.
  _Model(ModelType type, const VxDataTable& table, const std::string& target,
         const std::optional<std::vector<std::string>>& features, const std::vector<Parameters>& parameters);

  /// Exports, compiles and loads a core model that has been trained.
  explicit _Model(const QNFModel& impl);

  /// Lets the core choose a kind and train it: a regressor if that flag is given at all, or else a classifier if that
  /// one is. Without `featureColumns`, all columns but the target are features.
  [[nodiscard]] static std::shared_ptr<_Model> make(
      std::optional<bool> regressor, std::optional<bool> classifier, const VxDataTable& table,
      const std::string& targetColumn, const std::optional<std::vector<std::string>>& featureColumns = std::nullopt);

  /// @name The core model, the compiled model and their kind
  /// @{

  /// The core model, the compiled model and their kind. The core model is fixed at making; the others are set by the
  /// trainer.
  [[nodiscard]] const QNFModel& impl() const { return impl_; }
  [[nodiscard]] const VxModel& model() const { return model_; }
  void setModel(VxModel model) { model_ = std::move(model); }
  [[nodiscard]] ModelType type() const { return type_; }
  void setType(ModelType type) { type_ = type; }
  /// @}

  /// Runs a method of the core model.
  Output callFunction(const std::string& name, const QNFParameters& arguments) const;

  /// Reads the core model's fields afresh. A failure is logged, and leaves those that were read before it.
  [[nodiscard]] Attributes getAttributes() const;
  /// The core model's fields, as they were when first asked for.
  [[nodiscard]] const Attributes& attributes() const;
  /// Replaces the fields that are kept.
  void setAttributes(Attributes attributes) { attributes_ = std::move(attributes); }
  /// The kept field `name` if it is a cell, and otherwise a missing cell.
  [[nodiscard]] VxDataValue attributeCell(const std::string& name) const;
  /// The field "target". Throws if the kind has none.
  [[nodiscard]] std::string targetColumn() const;
  /// The field "features". Throws if the kind has none.
  [[nodiscard]] std::vector<std::string> featureColumns() const;

  /// @name Writing a model file
  /// @{

  /// The location is completed as by `_ValidationUtilities::validateWriteLocation`, with the kind's display name.
  /// A write that fails leaves the file that was there before.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;
  /// @}

  /// One prediction for each row of `table`, which must have the columns `features`. Throws `QuenfoldError`; the
  /// core's refusal of a cell says that it is about the data to predict from.
  VxUntypedColumn predictions(const VxDataTable& table, const std::vector<std::string>& features,
                              const std::string& outputType = parameterOutputTypeClassValue) const;
  /// The core's reply to "predict", whatever it is; `invalid` in place of a failure.
  Output altPrediction(const VxDataTable& table) const;

  /// The core's report on `table`.
  [[nodiscard]] QNFVariant evaluation(const VxDataTable& table) const;
  /// That report as a classifier's metrics. Never throws: metrics that carry an error say why there is none, and an
  /// invalid table's own error or the core's reason follows their first sentence.
  VxClassifierMetrics classifierEvaluation(const std::optional<VxDataTable>& table) const;
  /// That report as a regressor's metrics, or metrics that carry an error, as for a classifier.
  VxRegressorMetrics regressorEvaluation(const VxDataTable& table) const;
  /// The metrics in a classifier's report.
  static VxClassifierMetrics makeClassifierEvaluationMetrics(const QNFVariant& report);

  /// A classifier's metrics on its training data if that flag is given at all, or else on its validation data if that
  /// one is.
  VxClassifierMetrics makeClassifierMetrics(std::optional<bool> onTraining = std::nullopt,
                                            std::optional<bool> onValidation = std::nullopt) const;
  /// A regressor's metrics on its training data, or else on its validation data.
  VxRegressorMetrics makeRegressorMetrics(bool onTraining) const;
  /// A detector's metrics on its training data, or else on its validation data. Always valid: a field that is missing
  /// or of another kind counts as a mean of 0 or as no classes.
  VxObjectDetectorMetrics makeDetectorMetrics(bool onTraining) const;
  /// Whether the model keeps any of a detector's metrics on validation data.
  [[nodiscard]] bool hasObjectDetectorValidationMetrics() const;

  /// The text of validation metrics, which is shown only if they are valid.
  struct ValidationText {
    bool isValid;             ///< Whether there is anything to show.
    std::string description;  ///< What to show.
  };

  /// @name A trainer's three descriptions, from their pieces
  /// @{

  /// A trainer's description, debug description and rich description, from the kind of model, its parameters and
  /// metrics.
  [[nodiscard]] static std::string descriptions(const std::string& type, const std::string& parameters,
                                                const std::string& trainingMetrics,
                                                const ValidationText& validationMetrics);
  [[nodiscard]] static std::string debugDescriptions(const std::string& type, const std::string& parameters,
                                                     const std::string& trainingMetrics,
                                                     const ValidationText& validationMetrics);
  [[nodiscard]] static KBMutableAttributedString trellenDescriptions(const std::string& type,
                                                                     const std::string& trainingMetrics,
                                                                     const ValidationText& validationMetrics);
  /// @}

 private:
  struct Loaded;
  explicit _Model(Loaded loaded);
  static Loaded load(const QNFModel& impl, bool failureNamesFile);

  QNFModel impl_;
  VxModel model_;
  ModelType type_;
  mutable std::mutex attributesMutex_;
  mutable std::optional<Attributes> attributes_;
};

}  // namespace quenfold
