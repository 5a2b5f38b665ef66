#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include <quenfold/Models/Tasks/ActivityClassification/_ActivityClassifierParameters.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_ActivityDataSource.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Tells activities from sensor recordings.
///
///     const std::vector<std::string> sensors{"acc_x", "acc_y", "acc_z"};
///     VxActivityClassifier classifier(VxActivityClassifier::DataSource::labeledDirectories("moves"), sensors);
///     std::vector<std::string> labels = classifier.predictions(VxDataTable(URL("walk.csv")));
///     classifier.write("Moves.vxmodel");
///
/// A session, one recording or the adjacent segments of one, is cut into windows of `predictionWindowSize` samples;
/// the last one holds what is left, so each sample belongs to one window and no window crosses a session. Each window
/// is described by each channel's moments, quantiles, differences, repetition and spectrum, and by the correlations
/// between channels, and a logistic regression learns from those descriptions, each session weighing as one example.
/// The model file runs with Inferra alone: give it a list of samples for each channel.
class VxActivityClassifier : public _ClassifierTrainer {
 public:
  using DataSource = _ActivityDataSource;                 ///< Folders of recordings.
  using ModelParameters = _ActivityClassifierParameters;  ///< The options of a training.

  /// Trains on the recordings of `trainingData`, read before anything is checked. The two columns default to "label"
  /// and "recordingFile". Throws what reading and training throw.
  VxActivityClassifier(const DataSource& trainingData, const std::vector<std::string>& featureColumns,
                       const std::optional<std::string>& labelColumn = std::nullopt,
                       const std::optional<std::string>& recordingFileColumn = std::nullopt,
                       const ModelParameters& parameters = {});
  /// Trains on a table shaped as `_SensorUtilities::getSensorDataWithLabels` makes it: a row for each recording or
  /// segment, with a sequence of samples in each feature column. Throws `QuenfoldError::generic` if the graphics device
  /// is too old, or there is no feature; and what converting the rows, the validation data and training throw. A fault
  /// of the validation data is said to be one: its message begins "The validation data cannot be used.".
  VxActivityClassifier(const VxDataTable& trainingData, const std::vector<std::string>& featureColumns,
                       const std::string& labelColumn, const std::string& recordingFileColumn,
                       const ModelParameters& parameters = {});

  /// @name What the model was trained with
  /// @{

  /// Changing a column name changes which columns `predictions` reads, not the model.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }
  [[nodiscard]] const std::string& labelColumn() const { return labelColumn_; }
  void setLabelColumn(std::string name) { labelColumn_ = std::move(name); }
  [[nodiscard]] const std::vector<std::string>& featureColumns() const { return featureColumns_; }
  void setFeatureColumns(std::vector<std::string> names) { featureColumns_ = std::move(names); }
  [[nodiscard]] const std::string& recordingFileColumn() const { return recordingFileColumn_; }
  void setRecordingFileColumn(std::string name) { recordingFileColumn_ = std::move(name); }
  /// @}

  /// Labels a table with a row for each sample: a column of numbers for each feature (whole numbers are read as
  /// doubles, as in training), and optionally "session_id", whose runs of equal cells are sessions; without it the
  /// table is one session. Gives a label for each row, the label of its window, or with `perWindowPrediction` a label
  /// for each window. Throws `QuenfoldError` for a missing feature column or one that does not hold numbers, a table
  /// without rows, and what the core refuses, such as a missing sample. Changes nothing of `table`.
  [[nodiscard]] std::vector<std::string> predictions(const VxDataTable& table,
                                                     std::optional<bool> perWindowPrediction = std::nullopt) const;
  /// The core's predictions for `table` as it is, without checks and without adding a session column.
  [[nodiscard]] std::vector<std::string> activityClassifierPrediction(const VxDataTable& table,
                                                                      bool perWindowPrediction = false) const;

  /// How well the model labels the samples of a table shaped like the training table, counted by sample. Never
  /// throws: a table that cannot be converted gives metrics that carry the error.
  Metrics evaluation(const VxDataTable& table, const std::vector<std::string>& featureColumns,
                     const std::string& labelColumn, const std::string& recordingFileColumn) const;
  /// The same for the recordings of a data source; the two columns default to "label" and "recordingFile".
  Metrics evaluation(const DataSource& source, const std::vector<std::string>& featureColumns,
                     const std::optional<std::string>& labelColumn = std::nullopt,
                     const std::optional<std::string>& recordingFileColumn = std::nullopt) const;

  /// @name Writing a model file
  /// @{

  /// As the base writes it, but by default with the full default metadata: author, description and version.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = VxModelMetadata()) const {
    _ClassifierTrainer::write(url, metadata);
  }
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = VxModelMetadata()) const {
    _ClassifierTrainer::writeToFile(path, metadata);
  }
  /// @}

  /// "ActivityClassifier", the parameters, and the full metrics on the training data and on any validation data.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  VxActivityClassifier(std::shared_ptr<_Model> model, ModelParameters parameters,
                       std::vector<std::string> featureColumns, std::string labelColumn,
                       std::string recordingFileColumn);

  ModelParameters parameters_;
  std::vector<std::string> featureColumns_;
  std::string labelColumn_;
  std::string recordingFileColumn_;
};

}  // namespace quenfold
