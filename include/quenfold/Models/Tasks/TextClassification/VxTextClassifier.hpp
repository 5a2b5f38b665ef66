#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/Tasks/TextClassification/_TextClassifierParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Gives a text one label.
///
///     VxTextClassifier classifier(LabeledTexts{{"happy", {"What a day!"}}, {"sad", {"Not again."}}});
///     std::cout << classifier.prediction("What a week!") << '\n';
///     classifier.write("Mood.vxmodel");
///
/// Texts are cut into words at Unicode's word boundaries, by the rules of the language if one is given, both in
/// training and in every way of running the model. Any text can be classified, the empty one too.
class VxTextClassifier : public _TrainerWithParameters<_ClassifierTrainer, _TextClassifierParameters> {
 public:
  using DataSource = _TextDataSource;                      ///< A folder of labelled texts.
  using ModelAlgorithmType = _TextModelAlgorithmType;      ///< How texts are classified.
  using FeatureExtractorType = _TextFeatureExtractorType;  ///< Where transfer learning takes its vectors.

  /// The parameters of a training that is given none, made once at the first call: a few of the training texts to
  /// validate on, and on an older system no validation table.
  [[nodiscard]] static ModelParameters defaultParameters();

  /// Trains on the texts of a folder. Throws what they throw, `QuenfoldError::type` naming the folder and its label if
  /// they are of one label only, and what training on a table throws.
  explicit VxTextClassifier(const DataSource& trainingData, const ModelParameters& parameters = defaultParameters());
  /// Trains on the texts of each label, as a table with the columns "text" and "label". Texts of one label only are
  /// refused with `QuenfoldError::type`, which names it.
  explicit VxTextClassifier(const LabeledTexts& trainingData, const ModelParameters& parameters = defaultParameters());
  /// Trains on a table whose columns `textColumn` and `labelColumn` hold texts, none missing. Throws
  /// `QuenfoldError`, which names a missing column or the first row at fault.
  VxTextClassifier(const VxDataTable& trainingData, const std::string& textColumn, const std::string& labelColumn,
                   const ModelParameters& parameters = defaultParameters());

  /// The label of one text, through the natural-language framework. Throws `KBError` if the model is no text model.
  [[nodiscard]] std::string prediction(const std::string& text) const;
  /// The labels of texts, in order, in one call of the core. Throws `QuenfoldError`.
  [[nodiscard]] std::vector<std::string> predictions(const std::vector<std::string>& texts) const;
  /// The same for a column.
  [[nodiscard]] VxDataColumn<std::string> predictions(const VxDataColumn<std::string>& texts) const;

  /// @name How well the model does on labelled texts
  /// @{

  /// Never throws: a failure gives metrics that carry the error.
  Metrics evaluation(const DataSource& testingData) const;
  Metrics evaluation(const LabeledTexts& testingData) const;
  Metrics evaluation(const VxDataTable& testingData, const std::string& textColumn,
                     const std::string& labelColumn) const;
  /// @}

 private:
  VxTextClassifier(std::shared_ptr<_Model> model, const ModelParameters& parameters, std::string textColumn,
                   std::string labelColumn);

  std::string textFeatureName_;
  std::string target_;
};

}  // namespace quenfold
