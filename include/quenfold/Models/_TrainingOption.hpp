#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <Kembrik/URL.hpp>
#include <Lexora/Language.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// `_Model::Parameters`: one option that a trainer hands to the model road. It knows under which keys it reaches the
/// core; its value is not checked on the way.
class _TrainingOption {
 public:
  /// Where in the core calls of a training an entry goes.
  enum class Destination {
    arguments,       ///< Beside the table, among the arguments of "train".
    options,         ///< The dictionary of options of "train".
    initialOptions,  ///< The dictionary of "init_options", for the kinds that call it.
    augmentation,    ///< The image classifier's dictionary of augmentations.
    extraData        ///< The recommender's set of extra tables.
  };

  /// Stands for the newest revision that the core supports.
  struct NewestRevision {};

  /// One key, and what goes under it.
  struct Entry {
    Destination destination;                                       ///< Where it goes.
    std::string key;                                               ///< A word of the call vocabulary.
    std::variant<VxDataValue, VxDataTable, NewestRevision> value;  ///< What goes there.
  };

  /// The table to validate on. Without one the core chooses; one without columns means no validation.
  static _TrainingOption validationData(const std::optional<VxDataTable>& table);
  /// The rows of the training table to validate on, by their numbers in rising order. The core checks every row before
  /// it holds these out, so that its messages name the rows of the table that the caller gave.
  static _TrainingOption validationRows(const std::vector<std::int64_t>& rows);

  /// @name Numbers that steer a learner
  /// @{

  /// The option that sets the number of that name for the learner; the core checks its range.
  static _TrainingOption convergenceThreshold(double value);
  static _TrainingOption maxDepth(std::int64_t value);
  static _TrainingOption maxIterations(std::int64_t value);
  static _TrainingOption batchSize(std::int64_t value);
  static _TrainingOption minLossReduction(double value);
  static _TrainingOption minChildWeight(double value);
  static _TrainingOption randomSeed(std::int64_t value);
  static _TrainingOption penalty(double value);
  static _TrainingOption l1Penalty(double value);
  static _TrainingOption l2Penalty(double value);
  static _TrainingOption stepSize(double value);
  static _TrainingOption featureRescaling(std::int64_t value);
  static _TrainingOption earlyStoppingRounds(std::int64_t value);
  static _TrainingOption rowSubsample(double value);
  static _TrainingOption columnSubsample(double value);
  static _TrainingOption activityClassifierPredictionWindowSize(std::int64_t value);
  /// @}

  /// @name How many altered copies of each image to train on
  /// @{

  /// The option that sets how many altered copies of each image of that kind to train on.
  static _TrainingOption augmentationFlip(std::int64_t count);
  static _TrainingOption augmentationBlur(std::int64_t count);
  static _TrainingOption augmentationNoise(std::int64_t count);
  static _TrainingOption augmentationCrop(std::int64_t count);
  static _TrainingOption augmentationExposure(std::int64_t count);
  static _TrainingOption augmentationRotation(std::int64_t count);
  /// @}

  /// @name The feature extractor for images
  /// @{

  /// The option that names a built-in feature extractor, or gives a network file and the output to take features from.
  static _TrainingOption featureExtractorName(const std::string& name);
  static _TrainingOption customModelInfo(const URL& model, const std::string& outputName);
  /// @}

  /// @name The recommender
  /// @{

  /// The options of the recommender: its columns, its similarity, its numbers and the item neighbours given to it.
  static _TrainingOption recommenderColumnNames(const std::string& user, const std::string& item,
                                                const std::optional<std::string>& rating);
  static _TrainingOption recommenderAlgorithm(const std::string& similarity);
  static _TrainingOption recommenderOptions(double threshold, std::int64_t neighborhoodSize, std::int64_t dataPasses);
  static _TrainingOption recommenderExtraData(const std::optional<VxDataTable>& nearestItems);
  /// @}

  /// @name The columns of the kinds that have no target and features
  /// @{

  /// The option that names the columns of the text, the tokens or the images, and of their labels or annotations.
  static _TrainingOption textClassifierColumnNames(const std::string& text, const std::string& label);
  static _TrainingOption wordTaggerColumnNames(const std::string& tokens, const std::string& labels);
  static _TrainingOption objectDetectorColumnNames(const std::string& image, const std::string& annotations);
  /// The option that names the same columns of a validation table of the text classifier or the word tagger.
  static _TrainingOption textClassifierValidationColumnNames(const std::string& text, const std::string& label);
  static _TrainingOption wordTaggerValidationColumnNames(const std::string& tokens, const std::string& labels);
  /// @}

  /// @name Text models
  /// @{

  /// The language, algorithm, embedding and algorithm revision of a text model. Without a revision, the newest is used.
  static _TrainingOption language(const std::optional<LXLanguage>& language);
  static _TrainingOption algorithm(const std::string& name);
  static _TrainingOption embedding(const std::string& name, const std::optional<URL>& custom = std::nullopt);
  static _TrainingOption algorithmRevision(std::optional<std::int64_t> revision);
  /// @}

  /// What the option adds to the core calls, in order.
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

 private:
  _TrainingOption() = default;
  _TrainingOption(Destination destination, const std::vector<std::pair<const char*, VxDataValue>>& cells);
  explicit _TrainingOption(Entry entry) : entries_{std::move(entry)} {}
  static _TrainingOption option(const char* key, const VxDataValue& value);
  static _TrainingOption augmentation(const char* key, std::int64_t count);

  std::vector<Entry> entries_;
};

}  // namespace quenfold
