/*
 * Compares the reports and figures of classifier and regressor metrics with exact expected text
 * and hand-worked numbers. The first tests hand an error rate and ready-made tables to the
 * constructor, so they pin the printing apart from the arithmetic. The evaluation tests start from
 * a data table and column names, and pin the arithmetic and the wording of refusals. Objects built
 * from an error or from unusable values are tested too: they answer with a message or a marker
 * value rather than throw.
 */
#include <cmath>
#include <map>

#include <quenfold/Models/VxClassifierMetrics.hpp>
#include <quenfold/Models/VxRegressorMetrics.hpp>
#include <quenfold/Utilities/_MetricUtilities.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold {
namespace {

using test::messageOf;
using testing::HasSubstr;
using testing::Not;

// The classifier metrics look the confusion columns up by these three names. A table without them
// gives an invalid confusion(), as the misnamed case further down shows.
VxDataTable confusionOf(const VxUntypedColumn& truths, const VxUntypedColumn& predictions,
                        const VxUntypedColumn& counts) {
  return {{"class", truths}, {"predicted_class", predictions}, {"count", counts}};
}

// No number of examples is passed, so the 200 is the sum of the counts: 48 + 2 + 3 + 47 + 100. The
// accuracy comes from the error given, 1 - 0.05, and not from the matrix, whose diagonal holds
// only 95 of the 200. "stranger" occurs only as a prediction and still counts as the third class,
// with a row of zeros.
TEST(ClassifierMetrics, PrintAccuracyConfusionAndClasses) {
  const VxClassifierMetrics metrics(
      0.05,
      confusionOf({"cat", "cat", "dog", "dog", "dog"}, {"cat", "dog", "cat", "dog", "stranger"}, {48, 2, 3, 47, 100}),
      VxDataTable{{"class", {"cat", "dog"}}, {"precision", {0.5, 1.0}}, {"recall", {0.96, 0.125}}});
  EXPECT_EQ(metrics.description(),
            "----------------------------------\n"
            "Number of examples: 200\nNumber of classes: 3\nAccuracy: 95.00%\n"
            "\n******CONFUSION MATRIX******\n"
            "----------------------------------\n"
            "True\\Pred cat       dog       stranger  \n"
            "cat       48        2         0         \n"
            "dog       3         47        100       \n"
            "stranger  0         0         0         \n"
            "\n******PRECISION RECALL******\n"
            "----------------------------------\n"
            "Class Precision(%)   Recall(%)      \n"
            "cat   50.00          96.00          \n"
            "dog   100.00         12.50          \n\n");
  EXPECT_EQ(metrics.trellenValidationAccuracyDescription(), "Validated on 200 examples with 95.00% accuracy\n");
  // The accessor renames the columns for the reader, so they differ from the names that went in.
  EXPECT_THAT(metrics.confusion().columnNames(), testing::ElementsAre("True Label", "Predicted", "Count"));
}

TEST(ClassifierMetrics, PrintEveryClassThatWasPredictedOrTrue) {
  // Only cats were shown, but the model also saw dogs and owls: the matrix still adds up to the ten examples.
  const VxClassifierMetrics metrics(0.6, confusionOf({"cat", "cat", "cat"}, {"dog", "cat", "owl"}, {5, 4, 1}), {}, 10);
  EXPECT_EQ(metrics.confusionMatrixDescription(),
            "\n******CONFUSION MATRIX******\n"
            "----------------------------------\n"
            "True\\Pred cat  dog  owl  \n"
            "cat       4    5    1    \n"
            "dog       0    0    0    \n"
            "owl       0    0    0    \n");
  EXPECT_EQ(metrics.accuracyDescription(), "Number of examples: 10\nNumber of classes: 3\nAccuracy: 40.00%\n");

  // A predicted class wider than every true one widens the columns.
  const VxClassifierMetrics wide(0.5, confusionOf({"a", "a"}, {"a", "unexpected"}, {1, 1}), {}, 2);
  // The row labels take the longest name plus one space, here 11 characters, and each class column
  // the longest name plus two, here 12.
  EXPECT_THAT(wide.confusionMatrixDescription(), HasSubstr("True\\Pred  a           unexpected  \n"
                                                           "a          1           1           \n"
                                                           "unexpected 0           0           \n"));
}

TEST(ClassifierMetrics, ShowTheFirstTwentyClasses) {
  // Each label is paired only with itself. The labels run from 100 up to but not including 100 +
  // classes, so 20 classes end at 119 and the twenty-first is 120. Searching the text for that one
  // number therefore tells whether the last class was printed.
  const auto matrixOf = [](std::int64_t classes) {
    const VxUntypedColumn labels(Range(100, 100 + classes));
    return VxClassifierMetrics(0, confusionOf(labels, labels, VxUntypedColumn::repeating(1, classes)), {})
        .confusionMatrixDescription();
  };
  EXPECT_THAT(matrixOf(20), testing::AllOf(HasSubstr("119"), Not(HasSubstr("upperleft"))));
  EXPECT_THAT(matrixOf(21), testing::AllOf(HasSubstr("**** (upperleft 20-by-20) ****\n"), Not(HasSubstr("120"))));
}

// Three kinds of ignorance are kept apart: metrics made from nothing, which still count as valid,
// metrics that carry an error, and metrics whose tables lack the expected columns.
TEST(ClassifierMetrics, SayWhatTheyDoNotKnow) {
  const VxClassifierMetrics blank;
  EXPECT_TRUE(blank.isValid());
  EXPECT_EQ(blank.description(), "----------------------------------\nError calculating classification error.");

  // The error's own text becomes the whole description, while the accuracy text is empty and the
  // AUC is -1, a value that no real AUC can take.
  const VxClassifierMetrics failed(QuenfoldError::generic("No data."));
  EXPECT_EQ(failed.description(), "No data.");
  EXPECT_EQ(failed.accuracyDescription(), "");
  EXPECT_EQ(failed.auc(), -1);
  EXPECT_TRUE(failed.confusion().isValid());

  // The example count given as the last argument is printed even though the classes cannot be read
  // from the tables.
  const VxClassifierMetrics misnamed(0.5, VxDataTable{{"x", {1}}}, VxDataTable{{"class", {1}}}, 7);
  EXPECT_FALSE(misnamed.confusion().isValid());
  EXPECT_THAT(misnamed.description(), HasSubstr("Number of examples: 7\nNumber of classes: 0\n"));
}

TEST(ClassifierMetrics, ComeFromATableOfProbabilities) {
  using Probabilities = std::map<std::string, double>;
  const VxDataTable table{
      {"label", {"a", "a", "b", "b"}},
      {"guess",
       std::vector<Probabilities>{
           {{"a", 0.9}, {"b", 0.1}}, {{"a", 0.4}, {"b", 0.6}}, {{"a", 0.2}, {"b", 0.8}}, {{"a", 0.3}, {"b", 0.7}}}}};
  // Only the second row is wrong: its truth is "a", but "b" leads with 0.6, which makes the error
  // 1/4. Both "a" rows give "a" more (0.9 and 0.4) than either "b" row does (0.2 and 0.3), so the
  // ranking is perfect and the AUC is 1. The log loss averages -log of the probability given to
  // each row's true class.
  const auto metrics = VxClassifierMetrics::__evaluation(table, "label", "guess", {"a", "b"});
  EXPECT_DOUBLE_EQ(metrics.classificationError(), 0.25);
  EXPECT_DOUBLE_EQ(metrics.auc(), 1);
  EXPECT_NEAR(metrics.logLoss(), -std::log(0.9 * 0.4 * 0.8 * 0.7) / 4, 1e-6);

  const auto refusal = [&](const char* labels, const char* predictions) {
    return messageOf<QuenfoldError>([&] { return VxClassifierMetrics::__evaluation(table, labels, predictions, {}); });
  };
  // Neither column exists, and the message names the prediction column, which shows that it is
  // looked up first.
  EXPECT_EQ(refusal("x", "y"), "Prediction column name 'y' is not present in the data table. ");
  EXPECT_EQ(refusal("label", "label"), "label type is not a Dictionary.\n");
}

TEST(RegressorMetrics, PrintOnlyValuesThatMakeSense) {
  const VxRegressorMetrics metrics(3, 1.25);
  EXPECT_EQ(metrics.description(), "Max error: 3.00\nRoot mean squared error: 1.25\n");
  EXPECT_EQ(metrics.trainingDesc(), "Max error on training data is 300.00%\nRMSE on training data is 125.00%\n");
  // One value at a time is broken: a negative maximum, then an RMSE that is not a number, then an
  // error in place of both. Either bad value spoils the whole text. The first element spells out
  // its type so that the braces after it can be read as the same type.
  for (const auto& broken : {VxRegressorMetrics(-1, 2), {1, NAN}, VxRegressorMetrics(QuenfoldError::generic("x"))}) {
    EXPECT_EQ(broken.description(), "Error calculating max error and root mean squared error.");
    EXPECT_EQ(broken.validationDesc(), "Error calculating max error and RMSE on validation data.");
  }
}

TEST(RegressorMetrics, ComeFromATableWithoutMissingCells) {
  const VxDataTable table{{"truth", {1, 2, 3}}, {"guess", {1.0, 2.0, 5.0}}, {"gaps", {1.0, std::nullopt, 3.0}}};
  // The differences are 0, 0 and 2, so the maximum is 2 and the mean square 4/3. The integer
  // targets are converted to doubles on the way.
  const auto metrics = VxRegressorMetrics::__evaluation(table, "truth", "guess");
  EXPECT_DOUBLE_EQ(metrics.maximumError(), 2);
  EXPECT_DOUBLE_EQ(metrics.rootMeanSquaredError(), std::sqrt(4.0 / 3));

  const auto refusal = [](const VxDataTable& data, const char* targets, const char* predictions) {
    return messageOf<QuenfoldError>([&] { return VxRegressorMetrics::__evaluation(data, targets, predictions); });
  };
  // The targets are converted before the predictions, so the gap is reported although the
  // prediction column does not exist. Rows are counted from zero: the second cell is row 1.
  EXPECT_EQ(refusal(table, "gaps", "absent"),
            "Value of targets cannot be converted to doubles: row 1 of column 'gaps' is missing.");
  EXPECT_EQ(refusal(table, "truth", "gaps"),
            "Value of predictions cannot be converted to doubles: row 1 of column 'gaps' is missing.");
  EXPECT_EQ(refusal(table, "truth", "absent"),
            "Value of predictions cannot be converted to doubles (column 'absent').");
  // No truth exceeds 9, so the filter keeps the columns but leaves no rows.
  EXPECT_EQ(refusal(table[table["truth"] > 9], "truth", "guess"),
            "There are no targets or predictions to calculate the regressor metrics");
  // Two columns of one table have equal lengths, so the mismatch is provoked by calling the
  // utility directly.
  EXPECT_EQ(messageOf([] { return _MetricUtilities::rmse({1, 2}, {1}); }),
            "Size of targets 2 and predictions 1 do not match");
}

}  // namespace
}  // namespace quenfold
