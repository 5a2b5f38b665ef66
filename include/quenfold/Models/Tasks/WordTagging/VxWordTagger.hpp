#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/Tasks/WordTagging/VxWordTaggerMetrics.hpp>
#include <quenfold/Models/Tasks/WordTagging/_WordTaggerParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Gives each token of a sentence a label, such as its part of speech or whether it is part of a name.
///
///     VxWordTagger tagger(TokenLabelPairs{{{"Ada", "wrote", "code"}, {"NAME", "O", "O"}}});
///     for (const std::string& label : tagger.prediction("Ada slept")) std::cout << label << '\n';
///
/// The model is a linear-chain conditional random field that knows each token, its first and last characters, its
/// shape and the tokens on either side.
class VxWordTagger : public _TrainerWithParameters<_ClassifierTrainer, _WordTaggerParameters> {
 public:
  using ModelAlgorithmType = _WordTaggerAlgorithmType;  ///< How the tokens are labelled.
  using Metrics = VxWordTaggerMetrics;                  ///< What an evaluation gives.

  /// The parameters of a training that is given none, made once at the first call: a few of the training sentences
  /// to validate on, and on an older system no validation table.
  [[nodiscard]] static ModelParameters defaultParameters();

  /// Trains on a table whose columns `tokenColumn` and `labelColumn` hold, in each row, a sequence of tokens and one
  /// of as many labels, none missing. Throws `QuenfoldError`, which names a missing column or the first row at fault.
  VxWordTagger(const VxDataTable& trainingData, const std::string& tokenColumn, const std::string& labelColumn,
               const ModelParameters& parameters = defaultParameters());
  /// Trains on sentences, as a table with the columns "text" and "labels".
  explicit VxWordTagger(const TokenLabelPairs& trainingData, const ModelParameters& parameters = defaultParameters());

  /// The labels of the tokens of `sentence`, which are what lies between single spaces; so two spaces in a row hold an
  /// empty token. Throws `KBError` if the model is no word tagger.
  [[nodiscard]] std::vector<std::string> prediction(const std::string& sentence) const;
  /// The labels of `tokens`.
  [[nodiscard]] std::vector<std::string> prediction(const std::vector<std::string>& tokens) const;
  /// Cuts each text into tokens as the model does, at Unicode's word boundaries, and gives a table with a row for each
  /// text: its "tokens", their "labels", and where each token starts in the text and how long it is, in bytes, under
  /// "locations" and "lengths". Throws `QuenfoldError::type` unless the column holds texts.
  [[nodiscard]] VxDataTable predictions(const VxDataColumn<std::string>& texts) const;

  /// @name How well the model does on labelled sentences
  /// @{

  /// Never throws: a failure gives metrics that carry the error.
  Metrics evaluation(const TokenLabelPairs& testingData) const;
  Metrics evaluation(const VxDataTable& testingData, const std::string& tokenColumn,
                     const std::string& labelColumn) const;
  /// @}

  /// How well the model does on the tokens that it was trained on.
  Metrics trainingMetrics() const { return Metrics(_ClassifierTrainer::trainingMetrics()); }
  /// How well it does on the validation data. Invalid if there was none.
  Metrics validationMetrics() const { return Metrics(_ClassifierTrainer::validationMetrics()); }

 private:
  VxWordTagger(std::shared_ptr<_Model> model, const ModelParameters& parameters, std::string tokenColumn,
               std::string labelColumn);

  std::string tokenSequenceColumn_;
  std::string labelSequenceColumn_;
};

}  // namespace quenfold
