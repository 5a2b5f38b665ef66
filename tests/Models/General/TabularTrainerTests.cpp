/*
 * Holds the trainers for tables to one behaviour: what they learn, which columns they take, how
 * they split off validation rows, and how they word a refusal. Typed tests run the same body for
 * each trainer in `Trainers`, with "size" as the target of classifiers and "amount" as that of
 * regressors; plain tests cover what belongs to a few of them. The tables come from `shapesTable`,
 * and most refusals are provoked by spoiling one cell or leaving out a column. Training and
 * predicting report bad input by throwing, while evaluating returns metrics that carry the error,
 * so the tests look in different places for the two.
 */
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include <Kembrik/Parallel.hpp>

#include <quenfold/quenfold.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/SampleTables.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using test::messageOf;
using test::shapesTable;
using testing::ElementsAre;
using testing::HasSubstr;
using Names = std::vector<std::string>;
using Validation = VxDecisionTreeClassifier::ModelParameters::ValidationData;

// Neither "size" nor "amount" is in the list, so it serves classifiers and regressors alike. The
// order matters: it comes back from `featureColumns`, and the first name missing from a table is
// the one reported.
const Names features{"x", "n", "colour"};

template <class Trainer>
class EachTabularTrainer : public testing::Test {};

using Trainers =
    testing::Types<VxBoostedTreeClassifier, VxRandomForestClassifier, VxDecisionTreeClassifier,
                   VxLogisticRegressionClassifier, VxSupportVectorClassifier, VxClassifier, VxBoostedTreeRegressor,
                   VxRandomForestRegressor, VxDecisionTreeRegressor, VxLinearRegressor, VxRegressor>;
TYPED_TEST_SUITE(EachTabularTrainer, Trainers);

TYPED_TEST(EachTabularTrainer, LearnsDescribesItselfAndPredictsTheSameFromItsFile) {
  // Has to be a constant expression for the `if constexpr` below: the metrics of a classifier have
  // no `rootMeanSquaredError` to compile against, nor those of a regressor a
  // `classificationError`.
  constexpr bool classifies = std::is_base_of_v<_ClassifierTrainer, TypeParam>;
  const TypeParam trainer(shapesTable(300), classifies ? "size" : "amount", features);
  const VxDataTable unseen = shapesTable(100, 2);

  // Guessing would be wrong half the time, or off by 2.
  if constexpr (classifies)
    EXPECT_THAT(trainer.evaluation(unseen).classificationError(), testing::AllOf(testing::Ge(0), testing::Lt(0.1)));
  else
    EXPECT_THAT(trainer.evaluation(unseen).rootMeanSquaredError(), testing::AllOf(testing::Ge(0), testing::Lt(1)));

  EXPECT_EQ(trainer.featureColumns(), features);
  EXPECT_THAT(trainer.description(), testing::StartsWith(trainer._model()->type().description() + "\n\nParameters\n"));
  EXPECT_THAT(trainer.description(), HasSubstr("\n\nPerformance on Validation Data\n"));
  // Compares two truths: the debug text equals the description for a regressor and differs from it
  // for a classifier.
  EXPECT_EQ(trainer.debugDescription() == trainer.description(), !classifies);
  // The trainer's own predictions for the unseen rows become the answers that the model read back
  // from its file has to give.
  test::expectSameModelFromFile(trainer, test::samplesOf(unseen, trainer.predictions(unseen)));
}

TYPED_TEST(EachTabularTrainer, TakesFeaturesAsABracedListOfNamesAndWritesWithoutMetadata) {
  const bool classifies = std::is_base_of_v<_ClassifierTrainer, TypeParam>;
  const std::string target = classifies ? "size" : "amount";
  const VxDataTable table = shapesTable(60);
  const std::string colour = "colour";
  EXPECT_EQ(TypeParam(table, target, {"x", colour}).featureColumns(), (Names{"x", "colour"}));
  // For a bare vector of strings, double braces around two literals can be taken for one string
  // built from a pair of pointers. Here they have to mean two names, kept in the order given and
  // not in that of the table.
  EXPECT_EQ(TypeParam(table, target, {{"n", "x"}}).featureColumns(), (Names{"n", "x"}));
  EXPECT_EQ(TypeParam(table, target, {"n"}).featureColumns(), Names{"n"});

  // Empty braces name no list: every column but the target is a feature.
  const TypeParam all(table, target, {});
  // The other possible target becomes a feature: a classifier of "size" takes "amount", and a
  // regressor of "amount" takes "size".
  EXPECT_EQ(all.featureColumns(),
            classifies ? (Names{"x", "n", "colour", "amount"}) : (Names{"x", "n", "colour", "size"}));
  const test::TemporaryFolder folder;
  all.write(folder / "Model.vxmodel");
  EXPECT_TRUE(std::filesystem::exists(folder / "Model.vxmodel"));
}

/// `table` with `cell` in place of the one in `row` of the column `name`.
VxDataTable withCell(VxDataTable table, const std::string& name, std::int64_t row, const VxDataValue& cell) {
  // The column is rebuilt from single cells so that the new one may be missing or of another type
  // than its neighbours. The table is a copy, so the caller's stays as it was, and a `row` outside
  // the column changes nothing.
  const VxUntypedColumn column = table[name];
  std::vector<VxDataValue> cells;
  for (std::int64_t at = 0; at < column.count(); ++at) cells.push_back(at == row ? cell : column[at]);
  table[name] = VxUntypedColumn(cells);
  return table;
}

TYPED_TEST(EachTabularTrainer, NamesTheRowOfTheGivenTableWhateverItHoldsOut) {
  const std::string target = std::is_base_of_v<_ClassifierTrainer, TypeParam> ? "size" : "amount";
  // With 400 rows some are held out for validation, so a position among the training rows alone
  // would differ from the row in the given table. The `\b` keeps "row 250" from matching a longer
  // number such as 2501.
  const std::pair<VxDataTable, const char*> cases[] = {
      {withCell(shapesTable(400), target, 250, VxDataValue()), "row 250\\b"},
      {withCell(shapesTable(400), "x", 300, std::numeric_limits<double>::infinity()), "Row 300\\b"},
  };
  for (const auto& [table, row] : cases)
    EXPECT_THAT(messageOf<QuenfoldError>([&] { TypeParam(table, target, features); }), testing::ContainsRegex(row));
}

TEST(TabularTrainer, NamesTheRowOfTheGivenTableWithEachSplit) {
  const VxDataTable table = withCell(shapesTable(400), "x", 300, -std::numeric_limits<double>::infinity());
  // An automatic split, a fixed one with a seed, one with the ratio 0 and none at all: the row is
  // 300 in each, however the rows were divided.
  for (const Validation& choice : {Validation::split(), Validation::split(VxSplitStrategy::fixed(0.3, 7)),
                                   Validation::split(VxSplitStrategy::fixed(0)), Validation::none()})
    EXPECT_THAT(
        messageOf<QuenfoldError>([&] { VxDecisionTreeClassifier(table, "size", features, {.validation = choice}); }),
        HasSubstr("Column 'x': Row 300 holds an infinite number."));
}

TEST(TabularTrainer, SaysWhenTheFaultIsInTheValidationTable) {
  const VxDataTable training = shapesTable(100);
  VxDataTable unusable = shapesTable(10);
  // Text where the training table has numbers. Ten cells replace ten rows, so the type is the only
  // thing wrong.
  unusable["n"] = VxUntypedColumn(std::vector<VxDataValue>(10, "three"));
  // There is no column "sise", so the comparison fails and the selection by it gives an invalid
  // table that carries this error.
  const VxDataTable misspelt = shapesTable(10)[shapesTable(10)["sise"] > 0];
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { VxDecisionTreeClassifier(training, "size", features, {.validation = Validation::table(unusable)}); },
       "The validation data cannot be used. Column 'n', row 0: "},
      {[&] { VxLinearRegressor(training, "amount", features, {.validationData = unusable}); },
       "The validation data cannot be used. Column 'n', row 0: "},
      {[&] {
         VxBoostedTreeClassifier(training, "size", features,
                                 {.validation = Validation::table(unusable), .earlyStoppingRounds = 2});
       },
       "The validation data cannot be used. Column 'n', row 0: "},
      {[&] {
         // The only case without a fault in a feature: the row lacks its label, and just the
         // opening of the message is fixed here.
         const VxDataTable unlabelled = withCell(shapesTable(10), "size", 4, VxDataValue());
         VxDecisionTreeClassifier(training, "size", features, {.validation = Validation::table(unlabelled)});
       },
       "The validation data cannot be used. "},
      // A table that a misspelt name made invalid, which has no columns.
      {[&] { VxDecisionTreeClassifier(training, "size", features, {.validation = Validation::table(misspelt)}); },
       "The validation data cannot be used. DataTable has no column named \"sise\""},
      {[&] { VxLinearRegressor(training, "amount", features, {.validationData = misspelt}); },
       "The validation data cannot be used. DataTable has no column named \"sise\""},
  };
  // The shared opening is the point: without it, "row 0" would send the reader to the training
  // table.
  for (const auto& [action, message] : cases) EXPECT_THAT(messageOf<QuenfoldError>(action), HasSubstr(message));
}

TEST(TabularTrainer, ChoosesItsFeaturesAndSaysSo) {
  const VxDataTable table = shapesTable(20);
  Names chosen;
  // The target stands among the three names given, so it is dropped with a notice and two features
  // are left, in the order given.
  EXPECT_EQ(
      test::outputOf([&] { chosen = VxLinearRegressor(table, "amount", Names{"n", "amount", "x"}).featureColumns(); }),
      "Column 'amount' not present in the feature columns of the given table.\n"
      "Using 2 features to train a model to predict amount.\n\n");
  EXPECT_THAT(chosen, ElementsAre("n", "x"));
  // Without a list the features are all columns but the target, in the order of the table, texts
  // included.
  EXPECT_THAT(VxLinearRegressor(table, "amount").featureColumns(), ElementsAre("x", "n", "colour", "size"));
}

TEST(TabularTrainer, RefusesWhatItCannotUseByName) {
  const VxDataTable table = shapesTable(20);
  using Tree = VxDecisionTreeClassifier;
  // Trained on all three features, for the last case below: a table with only "x" satisfies the
  // first, so "n" is the first one missed.
  const Tree trained(table, "size", features);
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { Tree(table, "weight"); }, "Target column 'weight' is not present in the given table."},
      {[&] { VxClassifier(table, "weight"); }, "Target column name 'weight' is not present in the training data."},
      {[&] { Tree(table, "size", Names{}); }, "No feature specified from the given training data table."},
      {[&] { Tree(table, "size", features, {.validation = Validation::table(table[{"x"}])}); },
       "The validation data provided must contain size."},
      {[&] { Tree(table, "size", features, {.validation = Validation::table(table.prefix(0))}); }, "at least one"},
      {[&] { Tree(table, "size", features, {.maxDepth = -1}); }, "'max_depth'"},
      {[&] { static_cast<void>(trained.predictions(table[{"x"}])); },
       "Expected feature n not present in the given data table"}};
  for (const auto& [action, message] : cases) EXPECT_THAT(messageOf<QuenfoldError>(action), HasSubstr(message));

  // Evaluating the same kind of table does not throw; the error is in the metrics and becomes
  // their description.
  EXPECT_THAT(trained.evaluation(table[{"x"}]).description(),
              testing::StartsWith("Unable to compute VxClassifierMetrics."));
  EXPECT_THAT(VxLinearRegressor(table, "amount").evaluation(table.prefix(0)).error()->reason(),
              testing::StartsWith("Unable to compute RegressorMetrics."));
}

TEST(TabularTrainer, SaysWhenATargetOfTextsHoldsNumbersWithADecimalComma) {
  // One cell, "6", has no comma and still does not spoil the finding. The message quotes the first
  // cell that has one, "5,1".
  const VxDataTable table{{"length", {"5,1", "4,9", "6", "5,5"}}, {"width", {3.5, 3.0, 3.2, 2.8}}};
  EXPECT_EQ(messageOf<QuenfoldError>([&] { VxLinearRegressor(table, "length"); }),
            "Column 'length': Targets must be of type Int or Double, not String. Its cells are numbers written with a "
            "decimal comma, such as '5,1', which stay texts, as only a point marks decimals.");
}

TEST(TabularTrainer, AddsTheErrorOfAnInvalidTableToWhatItFindsMissing) {
  const VxDataTable table = shapesTable(20);
  // The misspelt name makes the table invalid rather than throwing here, so the trainers first
  // notice a missing column. That alone would mislead, as the real cause is the earlier mistake.
  const VxDataTable invalid = table[table["weigth"] > 0];
  const std::string cause = invalid.error()->reason();
  const VxDecisionTreeClassifier tree(table, "size", features);
  const VxLinearRegressor linear(table, "amount", features);
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { VxDecisionTreeClassifier(invalid, "size"); }, "Target column 'size' is not present in the given table. "},
      {[&] { VxLinearRegressor(invalid, "amount"); }, "Target column 'amount' is not present in the given table. "},
      {[&] { VxClassifier(invalid, "size"); }, "Target column name 'size' is not present in the training data. "},
      {[&] { static_cast<void>(tree.predictions(invalid)); },
       "Expected feature x not present in the given data table. "},
  };
  // Compared in full, so the cause has to follow exactly once, after a single space.
  for (const auto& [action, message] : cases) EXPECT_EQ(messageOf<QuenfoldError>(action), message + cause);
  EXPECT_EQ(tree.evaluation(invalid).error()->reason(),
            "Unable to compute VxClassifierMetrics. The evaluation data cannot be used. " + cause);
  EXPECT_EQ(linear.evaluation(invalid).error()->reason(),
            "Unable to compute RegressorMetrics. The evaluation data cannot be used. " + cause);
}

TEST(TabularTrainer, SaysWhyAnEvaluationFailed) {
  const VxDataTable table = shapesTable(20);
  const VxDecisionTreeClassifier tree(table, "size", features);
  // Selecting only the features leaves out "size", so there is nothing to compare the predictions
  // with.
  const VxClassifierMetrics unlabelled = tree.evaluation(table[features]);
  EXPECT_THAT(unlabelled.error()->reason(),
              testing::StartsWith("Unable to compute VxClassifierMetrics. The evaluation data cannot be used. "));
  EXPECT_THAT(unlabelled.error()->reason(), HasSubstr("'size'"));
  // Printing failed metrics shows the reason alone, with no empty tables around it.
  EXPECT_EQ(unlabelled.description(), unlabelled.error()->reason());
  EXPECT_THAT(VxLinearRegressor(table, "amount").evaluation(table[features]).error()->reason(),
              testing::AllOf(testing::StartsWith("Unable to compute RegressorMetrics. "), HasSubstr("'amount'")));
}

TEST(TabularTrainer, SaysThatMemoryRanOutWhileItTrained) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  // Built before the limit is set, so that memory runs out in the training and not while the table
  // is made.
  const VxDataTable table = shapesTable(200'000);
  static_cast<void>(VxBoostedTreeClassifier(shapesTable(50), "size", features));  // which starts what starts once
  for (const auto& train : std::initializer_list<std::function<void()>>{
           [&] { static_cast<void>(VxLogisticRegressionClassifier(table, "size", features)); },
           [&] { static_cast<void>(VxBoostedTreeClassifier(table, "size", features)); }}) {
    // Declared outside the block so that it outlives the shortage. The expectation stands outside
    // as well, since reporting a failure needs memory too.
    std::string message;
    {
      // The argument is 4,194,304 bytes, four mebibytes, against a table of 200,000 rows.
      const test::ShortOfMemory shortage(std::size_t{4} << 20);
      message = messageOf<QuenfoldError>(train);
    }
    // Which of the two is said depends on where the memory gives out, so either one passes.
    EXPECT_THAT(message, testing::AnyOf("Memory ran out while the model was trained.",
                                        "The trees could not be grown: memory ran out."));
  }
}

TEST(TabularTrainer, PrintsEveryClassThatItPredictsOnRowsOfOneClass) {
  // The colour alone tells the sizes apart only most of the time.
  const VxDataTable table = shapesTable(200);
  const VxDecisionTreeClassifier tree(table, "size", Names{"colour"});
  // Keeps only rows that are truly "large", so "small" can come into the metrics through wrong
  // predictions alone.
  const VxClassifierMetrics metrics = tree.evaluation(table[table["size"] == "large"]);
  // With no error, no row would be predicted as "small" and the check below would have nothing to
  // show, so the test stops here instead.
  ASSERT_GT(metrics.classificationError(), 0);
  // In the row for "large" the second count starts with a digit from 1 to 9, which is the wrong
  // predictions. The row for "small" has to be there even though both its counts are 0.
  EXPECT_THAT(metrics.description(),
              testing::AllOf(HasSubstr("Number of classes: 2\n"),
                             testing::ContainsRegex("\nlarge +[0-9]+ +[1-9][0-9]* +\nsmall +0 +0 +\n")));
}

/// `shapesTable(80)` with one row of a third size, "medium", among the rows that `strategy` holds out.
VxDataTable withRareClassHeldOutBy(const VxSplitStrategy& strategy) {
  // The same strategy must be used here and in the training that follows. With another one the
  // rare row might not be held out, and the test would pass without trying anything.
  return test::withCellHeldOutBy(shapesTable(80), strategy, "size", "medium");
}

/// The labels to which the model file of `Trainer`, trained on `table`, gives scores, and the number of classes that
/// its training metrics print.
template <class Trainer>
std::pair<Names, std::string> learnedClasses(const VxDataTable& table, const Validation& validation = {}) {
  // `VxClassifier` is built without parameters, so the branch that passes them must not be
  // compiled for it, and `validation` has no effect there. Calling the lambda at once lets the
  // trainer be const.
  const Trainer trainer = [&] {
    if constexpr (std::is_same_v<Trainer, VxClassifier>)
      return Trainer(table, "size", features);
    else
      return Trainer(table, "size", features, {.validation = validation});
  }();
  // One row is enough, as a prediction scores each label that the model knows and not only the
  // winner.
  const VxDataTable row = table.prefix(1);
  const auto samples = test::samplesOf(row[features], trainer.predictions(row));
  Names labels;
  for (const VxScoredLabel& scored : trainer.model().prediction(samples.at(0).inputs).scores)
    labels.push_back(scored.label.description());
  // Sorted because the order of the scores is not what is being tested.
  std::ranges::sort(labels);
  const std::string metrics = trainer.trainingMetrics().description();
  const std::size_t at = metrics.find("Number of classes: ");
  // Cuts out the one line, such as "Number of classes: 3". If it is missing the whole text is
  // returned, so that the failed expectation shows what was printed instead.
  return {labels, at == std::string::npos ? metrics : metrics.substr(at, metrics.find('\n', at) - at)};
}

// The one "medium" row falls among those that the split would hold out. The split has to give it
// back to the training, or the model would know two classes and could not name the third.
TEST(TabularTrainer, ASplitKeepsARowOfEachClassToTrainOn) {
  const auto expected = testing::Pair(ElementsAre("large", "medium", "small"), "Number of classes: 3");
  std::vector<VxSplitStrategy> strategies{VxSplitStrategy::automatic()};
  // Seven strategies in all: the automatic one and six seeds at the ratio 0.5, so that the result
  // does not hang on one lucky draw.
  for (std::int64_t seed = 1; seed <= 6; ++seed) strategies.push_back(VxSplitStrategy::fixed(0.5, seed));
  for (const VxSplitStrategy& strategy : strategies) {
    // Made anew for each strategy, as each holds out other rows.
    const VxDataTable table = withRareClassHeldOutBy(strategy);
    const Validation split = Validation::split(strategy);
    // Only labels a failure; the automatic strategy may have no seed and is then shown as 1.
    const std::string seed = "seed " + std::to_string(strategy.seed().value_or(1));
    EXPECT_THAT(learnedClasses<VxBoostedTreeClassifier>(table, split), expected) << "boosted trees, " << seed;
    EXPECT_THAT(learnedClasses<VxRandomForestClassifier>(table, split), expected) << "random forest, " << seed;
    EXPECT_THAT(learnedClasses<VxDecisionTreeClassifier>(table, split), expected) << "decision tree, " << seed;
    EXPECT_THAT(learnedClasses<VxLogisticRegressionClassifier>(table, split), expected) << "logistic, " << seed;
  }
  // The automatic classifier leaves the automatic split to the core, which draws the same rows.
  EXPECT_THAT(learnedClasses<VxClassifier>(withRareClassHeldOutBy(VxSplitStrategy::automatic())), expected);
}

TEST(TabularTrainer, SaysWhenASplitLeavesNoRowsToTrainOn) {
  const VxDataTable table = shapesTable(400);
  // 0.999 of 400 rows is 399.6, which has to count as all 400, just as the ratio 1.0 does. The
  // ratio 0.99 further down holds out 396 and leaves four to train on.
  for (const auto& [ratio, text] : {std::pair{1.0, "1.0"}, {0.999, "0.999"}})
    EXPECT_EQ(messageOf<QuenfoldError>([&] {
                VxDecisionTreeClassifier(table, "size", features,
                                         {.validation = Validation::split(VxSplitStrategy::fixed(ratio))});
              }),
              std::string("A validation split with the ratio ") + text +
                  " holds out all 400 rows, which leaves no rows to train on.");
  // A split that leaves a row trains.
  EXPECT_NO_THROW(VxDecisionTreeClassifier(table, "size", features,
                                           {.validation = Validation::split(VxSplitStrategy::fixed(0.99))}));
}

TYPED_TEST(EachTabularTrainer, RefusesATableWithoutRowsBeforeItSaysWhatItUses) {
  constexpr bool classifies = std::is_base_of_v<_ClassifierTrainer, TypeParam>;
  const test::TemporaryFolder folder;
  // A table with all five columns and no rows, so neither a missing target nor a missing feature
  // can be the reason for the refusal.
  const VxDataTable header(URL(folder.write("header.csv", "x,n,colour,size,amount\n")));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // `messageOf` takes the error, so the two captures started above are ended below even though the
  // training throws.
  const std::string message =
      messageOf<QuenfoldError>([&] { return TypeParam(header, classifies ? "size" : "amount"); });
  const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  // The refusal has to come first: a notice about the features used or a split would describe a
  // training that never happens.
  EXPECT_EQ(message, "The training data has no rows.");
  EXPECT_THAT(said, testing::Not(HasSubstr("Using "))) << said;
  EXPECT_THAT(said, testing::Not(HasSubstr("Automatic split"))) << said;
}

TYPED_TEST(EachTabularTrainer, RefusesAnInfiniteNumberInWhatItEvaluatesOrPredicts) {
  constexpr bool classifies = std::is_base_of_v<_ClassifierTrainer, TypeParam>;
  const TypeParam trainer(shapesTable(100), classifies ? "size" : "amount", features);
  // Trained on sound data and spoiled only here, so the fault can come from no other table than
  // this one.
  const VxDataTable unseen = withCell(shapesTable(10, 2), "x", 3, std::numeric_limits<double>::infinity());
  const std::string infinite = "Column 'x': Row 3 holds an infinite number.";
  const auto metrics = trainer.evaluation(unseen);
  // Fatal, because the next line reads the error, which only failed metrics are sure to have.
  ASSERT_FALSE(metrics.isValid());
  // Only the end is compared, since the opening names the metrics, which differ between
  // classifiers and regressors.
  EXPECT_THAT(metrics.error()->reason(), testing::EndsWith("The evaluation data cannot be used. " + infinite));
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return trainer.predictions(unseen); }),
            "The data to predict from cannot be used. " + infinite);
}

TEST(TabularTrainer, RefusesAnInfiniteNumberInTheValidationTable) {
  const VxDataTable training = shapesTable(100);
  // Minus infinity this time; the message is the same for either sign.
  const VxDataTable unusable = withCell(shapesTable(10, 2), "x", 3, -std::numeric_limits<double>::infinity());
  // The classifiers take the table through `.validation` and the regressors through
  // `.validationData`, and both ways have to reach the same check.
  const std::function<void()> cases[] = {
      [&] { VxDecisionTreeClassifier(training, "size", features, {.validation = Validation::table(unusable)}); },
      [&] {
        VxBoostedTreeClassifier(training, "size", features,
                                {.validation = Validation::table(unusable), .earlyStoppingRounds = 2});
      },
      [&] { VxLogisticRegressionClassifier(training, "size", features, {.validation = Validation::table(unusable)}); },
      [&] { VxLinearRegressor(training, "amount", features, {.validationData = unusable}); },
      [&] { VxBoostedTreeRegressor(training, "amount", features, {.validationData = unusable}); },
  };
  for (const auto& action : cases)
    EXPECT_EQ(messageOf<QuenfoldError>(action),
              "The validation data cannot be used. Column 'x': Row 3 holds an infinite number.");
}

TEST(TabularTrainer, ValidatesAsChosenOnEitherSystem) {
  struct Case {
    Validation choice;
    std::int64_t rows;
    // Patterns for the description on a system of version 10.15 and on one of version 10.14.
    const char *onNewer, *onOlder;
  };
  // With 49 rows nothing is held out, and with 100 the automatic split takes a tenth: 90 and 10.
  // The older system takes no ratio of the caller's, so a split of 0.3 gives 70 and 30 on the
  // newer one but 90 and 10 there. A table given for validation is used on both.
  const Case cases[] = {{{}, 49, "Trained on 49", "Trained on 49"},
                        {{}, 100, "Trained on 90 .*Validated on 10 ", "Trained on 90 .*Validated on 10 "},
                        {Validation::split(VxSplitStrategy::fixed(0.3)), 100, "on 70 .*on 30 ", "on 90 .*on 10 "},
                        {Validation::table(shapesTable(7)), 100, "on 100 .*on 7 ", "on 100 .*on 7 "},
                        {Validation::none(), 100, "Trained on 100", "Trained on 100"}};
  for (const bool isNewer : {true, false}) {
    // Lives for one pass of the loop, so the parameters at the end of the pass are tried under the
    // same version as the cases.
    const KBSystemVersionOverride version({10, isNewer ? 15 : 14});
    for (const Case& c : cases) {
      const VxDecisionTreeClassifier tree(shapesTable(c.rows), "size", features, {.validation = c.choice});
      const std::string expected = isNewer ? c.onNewer : c.onOlder;
      EXPECT_THAT(tree.trellenDescription().string(), testing::ContainsRegex(expected));
      // The pattern doubles as a flag: those that expect validated rows contain ".*" and the
      // others do not. A new case has to keep to this.
      EXPECT_EQ(tree.validationMetrics().isValid(), expected.find(".*") != std::string::npos) << expected;
    }

    VxDecisionTreeClassifier::ModelParameters parameters;
    EXPECT_FALSE(parameters.validationData());
    parameters.setValidationData(shapesTable(5).prefix(0));
    // An empty table given through the setter counts as valid on the newer system and as invalid
    // on the older one, whereas an unset one is absent on both.
    EXPECT_EQ(parameters.validationData()->isValid(), isNewer);
  }
}

TEST(TabularParameters, PrintInTheOrderInWhichTheyAreSent) {
  const VxBoostedTreeRegressor::ModelParameters boosted{.randomSeed = -3, .earlyStoppingRounds = 0};
  EXPECT_EQ(boosted.description(),
            "Max Depth: 6\nMax Iterations: 10\nMin Loss Reduction: 0.0\nMin Child Weight: 0.1\nRandom Seed: -3\n"
            "Step Size: 0.3\nRow Subsample: 1.0\nColumn Subsample: 1.0\n");
  // Early stopping has no line in the text above, yet it is the seventh of the options, and
  // setting it to 0 does not leave it out.
  EXPECT_EQ(boosted._options().at(6).entries().at(0).key, "early_stopping_rounds");
  EXPECT_EQ(VxLogisticRegressionClassifier::defaultParameters().description(),
            "Max Iterations: 10\nL1 Penalty: 0.0\nL2 Penalty: 0.01\nStep Size: 1.0\nConvergence Threshold: 0.01\n"
            "Feature Rescaling: true\n");
  // The default here is 11 iterations, not the 10 of the other two. Only the rescaling is set, so
  // the other lines show defaults.
  EXPECT_EQ(VxSupportVectorClassifier::ModelParameters{.featureRescaling = false}.description(),
            "Max Iterations: 11\nPenalty: 1.0\nConvergence Threshold: 0.01\nFeature Rescaling: false\n");
}

TEST(TabularTrainer, TheAutomaticChoiceIsOneOfTheTrainers) {
  const VxRegressor regressor(shapesTable(300), "amount", features);
  EXPECT_EQ(regressor.kind(), VxRegressor::Kind::linear);
  // Fatal, because `as` gives a pointer that the next line follows.
  ASSERT_NE(regressor.as<VxLinearRegressor>(), nullptr);
  EXPECT_EQ(regressor.as<VxLinearRegressor>()->targetColumn(), "amount");
}

TEST(TabularTrainer, TheAutomaticChoiceValidatesOnTheRowsThatTheAutomaticSplitHoldsOut) {
  for (const std::int64_t rows : {49, 120, 300}) {
    const VxDataTable table = shapesTable(rows);
    // Called without arguments, so it has to hold out as many rows as the automatic split inside
    // the trainer. Where it gives no validation table, as for too few rows, the metrics must not
    // print a number of examples either.
    const std::optional<VxDataTable> heldOut = table.randomSplit().validation;
    const std::string validation = VxClassifier(table, "size", features).validationMetrics().description();
    if (heldOut)
      EXPECT_THAT(validation, HasSubstr("Number of examples: " + std::to_string(heldOut->size().rows) + "\n")) << rows;
    else
      EXPECT_THAT(validation, testing::Not(HasSubstr("Number of examples"))) << rows;
  }
}

TEST(TabularTrainer, ThreadsThatTrainOneKindEachLoadTheirOwnModel) {
  // A `std::jthread` joins when it is destroyed, so the test waits for the four threads as the
  // vector goes out of scope.
  std::vector<std::jthread> threads;
  for (const std::string name : {"a", "b", "c", "d"})
    threads.emplace_back([name] {
      // The name of the feature tells the models apart: a thread that loaded the file of another
      // would find "b" where it trained on "a". Ten runs in each thread make forty trainings that
      // overlap.
      const VxDataTable table{{name, {1, 2, 3}}, {"y", {2, 4, 6}}};
      for (int run = 0; run < 10; ++run) EXPECT_EQ(VxLinearRegressor(table, "y").model().inputs().at(0).name, name);
    });
}

}  // namespace
}  // namespace quenfold
