/*
 * Sorts a trainer's table and options into the argument sets that the core's training calls take.
 * assembleTrainingCalls() starts an Assembly with the table and target, feeds it the entries of
 * each option in order, and calls finish(). Each entry names its own destination, and option
 * values are gathered in separate dictionaries on the way. finish() must come last, because it
 * checks the validation table, adds what the kind of model needs and puts the gathered
 * dictionaries into the arguments.
 */
#include "Models/TrainingCalls.hpp"

#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"
#include "Models/CoreArguments.hpp"

namespace quenfold {
namespace {

using enum _ModelType::Case;
using Destination = _TrainingOption::Destination;
using Features = std::optional<std::vector<std::string>>;

// Serves one training. The validation table and the name of its label column are remembered as
// they arrive and compared only in finish(), so the two entries may come in either order.
class Assembly {
 public:
  Assembly(_ModelType type, const VxDataTable& table, const std::string& target) : type_(type), target_(target) {
    // The recommender has keys of its own and gets empty tables for user and item data. No target
    // argument is added for it, though target_ is still kept for the check in finish().
    if (type == iterSimilarityRecommender) {
      arguments_.add(recommenderParameterTrainDatasetKey, table.getImpl());
      arguments_.add(recommenderParameterTrainUserDataKey, QNFTable());
      arguments_.add(recommenderParameterTrainItemDataKey, QNFTable());
      return;
    }
    arguments_.add(parameterTableKey, table.getImpl());
    if (type != textClassifier && type != wordTagger && type != objectDetector) addArgument(parameterTargetKey, target);
  }

  // The value is a table, a cell or a third alternative that carries no number of its own. For
  // that last one, the supported revision is looked up by the core's name for the kind.
  void add(const _TrainingOption::Entry& entry) {
    if (const auto* table = std::get_if<VxDataTable>(&entry.value))
      addTable(entry.destination, entry.key, *table);
    else if (const auto* cell = std::get_if<VxDataValue>(&entry.value))
      addValue(entry.destination, entry.key, cell->featureValue());
    else
      addValue(entry.destination, entry.key, QNFFeatureValue(_supportedRevision(type_._coreName())));
  }

  TrainingCalls finish(const Features& features) {
    // A validation table must have the label column under its own name if one is given, and else under the target's.
    if (validation_ && !hasColumn(*validation_, validationTarget_.value_or(target_)))
      throw QuenfoldError::type("The validation data provided must contain " + validationTarget_.value_or(target_) +
                                ".");
    // Has to run before the options are wrapped, as it may still add the feature columns to
    // options_ and the augmentation to initialOptions_.
    completeForKind(features);
    arguments_.add(
        type_ == iterSimilarityRecommender ? recommenderParameterTrainOptionsKey : parameterOptionalArguments2Key,
        QNFFeatureValue(options_));
    // These three kinds get an initial call even if no initial option was given. For the others
    // `initialization` stays unset.
    if (type_ != imageClassifier && type_ != textClassifier && type_ != wordTagger) return {std::nullopt, arguments_};
    return {coreArguments({{parameterOptionalArguments0Key, initialOptions_}}), arguments_};
  }

 private:
  void addArgument(const std::string& key, const std::string& text) { arguments_.add(key, QNFFeatureValue(text)); }

  void addTable(Destination destination, const std::string& key, const VxDataTable& table) {
    // An invalid table has no columns to check, so its own error is the reason, said to be about the validation data.
    if (const std::optional<QuenfoldError> error = table.error(); error && key == validationDataKey)
      throw QuenfoldError::type("The validation data cannot be used. " + error->reason());
    // Remembered for the check in finish(). A table without columns stands for no validation and
    // is not checked, nor is a word tagger's, whose columns are named by options of its own. The
    // table is passed to the core in either case.
    if (key == validationDataKey && type_ != wordTagger && table.size().columns > 0) validation_ = table;
    (destination == Destination::extraData ? extraData_ : arguments_).add(key, table.getImpl());
  }

  void addValue(Destination destination, const std::string& key, const QNFFeatureValue& value) {
    switch (destination) {
      case Destination::arguments:
        // The name is both remembered for finish() and passed on as an ordinary argument.
        if (key == parameterValidationLabelColumnNameKey) validationTarget_ = value.stringValue();
        arguments_.add(key, value);
        break;
      case Destination::extraData: extraData_.add(key, value); break;
      case Destination::options: options_.add(QNFFeatureValue(key), value); break;
      case Destination::initialOptions:
        // The sound classifier takes its feature extractor among its options, as it has no "init_options".
        (type_ == soundClassifier ? options_ : initialOptions_).add(QNFFeatureValue(key), value);
        break;
      case Destination::augmentation: augmentation_.add(QNFFeatureValue(key), value); break;
    }
  }

  void completeForKind(const Features& features) {
    switch (type_) {
      case textClassifier:
      case wordTagger:
      case objectDetector: break;
      case iterSimilarityRecommender: arguments_.add(recommenderParameterTrainExtraDataKey, extraData_); break;
      case imageClassifier:
        // An unset list and an empty one differ: the first selects the standard image column name,
        // the second is an error. Of several features, the first is used.
        if (features && features->empty())
          throw QuenfoldError::generic("Expecting an image column for image classifier");
        // The whole augmentation dictionary becomes a single entry of the initial options, even
        // when it is empty.
        addValue(Destination::initialOptions, augmentationOptionsKey, QNFFeatureValue(augmentation_));
        addArgument(parameterImageColumnNameKey, features ? features->front() : parameterImageInputColumnNameKey);
        break;
      case soundClassifier:
        // Refuses an unset list, an empty one and one of two or more, so front() below has exactly
        // one name to return.
        if (!features || features->size() != 1)
          throw QuenfoldError::generic("Expecting one and only one feature column for sound classifier");
        addArgument(soundClassifierFeatureColumnKey, features->front());
        break;
      case activityClassifier:
        // The session column is passed under a fixed name, the same constant being key and value.
        // The feature columns are then added as for the remaining kinds.
        addArgument(defaultActivitySessionIdColumnName, defaultActivitySessionIdColumnName);
        [[fallthrough]];
      default:
        // An unset list adds no entry, while an empty list adds an empty one.
        if (features) addValue(Destination::options, featureColumnsKey, featureValueOf(*features));
    }
  }

  _ModelType type_;
  std::string target_;
  // Unset when there is nothing for finish() to check.
  std::optional<VxDataTable> validation_;
  // With the target "label" and the name "species" here, the validation table must have a column
  // "species".
  std::optional<std::string> validationTarget_;
  QNFParameters arguments_;
  QNFParameters extraData_;
  QNFDictionary options_;
  QNFDictionary initialOptions_;
  QNFDictionary augmentation_;
};

}  // namespace

TrainingCalls assembleTrainingCalls(_ModelType type, const VxDataTable& table, const std::string& target,
                                    const Features& features, const std::vector<_TrainingOption>& options) {
  Assembly assembly(type, table, target);
  for (const _TrainingOption& option : options)
    for (const _TrainingOption::Entry& entry : option.entries()) assembly.add(entry);
  return assembly.finish(features);
}

}  // namespace quenfold
