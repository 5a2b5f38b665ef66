/*
 * Checks the reports on classifiers and regressions against figures worked out by hand. The tests
 * build small columns of labels and predictions, read single numbers and whole tables from the
 * returned `Parameters`, and compare them through two helpers. The refused inputs are checked by
 * their messages, which have to tell the user which row or type is at fault.
 */
#include <cmath>

#include "Metrics/ClassificationReport.hpp"
#include "Metrics/PredictionMetrics.hpp"
#include "Metrics/RegressionReport.hpp"
#include "Support/Outcomes.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::HasSubstr;

// Unpacks a table stored in a report into lists, so a test can compare all its rows, and their
// order, at once.
std::vector<List> rowsOf(const Parameters& report, std::string_view key) {
  const auto table = report.get<Table>(key);
  std::vector<List> rows;
  for (std::size_t row = 0; row < table.rowCount(); ++row) rows.push_back(table.row(row));
  return rows;
}

// Checks only the keys it is given, so a report may hold more. The tolerance leaves room for
// rounding alone.
void expectNumbers(const Parameters& report, std::initializer_list<std::pair<const char*, double>> expected) {
  for (const auto& [key, number] : expected) EXPECT_NEAR(report.get<double>(key), number, 1e-12) << key;
}

TEST(ClassificationReport, OfTwoClassesSpeaksOfTheSecond) {
  // Of the six pairs of a 1 and a 0, the 1 is ahead in four and level in one.
  const auto predictions = ClassPredictions::mostProbable({0, 1}, {.1, .9, .4, .6, .7, .3, .4, .6, .8, .2});
  // The classes predicted are 1, 1, 0, 1, 0, so three of five are right. Class 1 has two hits, one
  // false alarm and one miss, which makes precision and recall both 2/3. A tied pair counts half,
  // hence an area of 4.5 / 6.
  const Parameters report = classificationReport(columnOf({1, 1, 1, 0, 0}), predictions);
  expectNumbers(report, {{"accuracy", 0.6},
                         {"number_of_examples", 5},
                         {"precision", 2. / 3},
                         {"recall", 2. / 3},
                         {"f1_score", 2. / 3},
                         {"auc", 4.5 / 6},
                         {"log_loss", -std::log(.9 * .6 * .3 * .4 * .8) / 5}});
  // Each row is the true class, the predicted class and their count.
  EXPECT_EQ(rowsOf(report, "confusion_matrix"), (std::vector<List>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 2}}));
  // Each row is the class, a threshold, the false and the true positive rate. The curve starts at
  // an infinite threshold, where nothing is accepted. At .6 a 1 and a 0 are tied, so both rates
  // rise in a single point.
  EXPECT_EQ(
      rowsOf(report, "roc_curve"),
      (std::vector<List>{{1, HUGE_VAL, 0, 0}, {1, .9, 0, 1. / 3}, {1, .6, .5, 2. / 3}, {1, .3, .5, 1}, {1, .2, 1, 1}}));
}

TEST(ClassificationReport, OfManyClassesAveragesThoseThatOccurKnownOrNot) {
  // The predictions are cat, cat, dog, dog, cat. "eel" is known but occurs in no label, so it is
  // left out. "ant" occurs without being known, so it gets zeros and still counts in the averages:
  // precision is (2/3 + 1/2 + 0) / 3 = 7/18.
  const ClassPredictions predictions{{{"cat", "dog", "eel"}, {0, 0, 1, 1, 0}}};
  const Parameters report = classificationReport(columnOf({"cat", "cat", "cat", "dog", "ant"}), predictions);
  EXPECT_EQ(rowsOf(report, "report_by_class"),
            (std::vector<List>{{"cat", 2. / 3, 2. / 3, 2. / 3, 3}, {"dog", .5, 1, 2. / 3, 1}, {"ant", 0, 0, 0, 1}}));
  expectNumbers(report, {{"accuracy", 0.6}, {"precision", 7. / 18}, {"recall", 5. / 9}, {"f1_score", 4. / 9}});
  // Bare classes carry no probabilities to take a logarithm of.
  EXPECT_FALSE(report.contains("log_loss"));
}

TEST(ClassificationReport, HasNoCurveForRowsOfOneClassAndRefusesUnusableLabels) {
  // Both rows give the true class "b" a probability of 0, whose logarithm is infinite, yet the
  // loss has to stay finite. With no row of "a" there is no pair to rank, so the area is left out.
  const auto predictions = ClassPredictions::mostProbable({"a", "b"}, {1, 0, 1, 0});
  const Parameters report = classificationReport(columnOf({"b", "b"}), predictions);
  EXPECT_FALSE(report.contains("auc"));
  EXPECT_TRUE(std::isfinite(report.get<double>("log_loss")));

  for (const auto& [labels, problem] : {std::pair<List, const char*>{{"a", {}}, "row 1 is missing"},
                                        {{1, 2}, "of type Int, but the classes of type String"},
                                        {{.5, .5}, "not Double"},
                                        {{"a"}, "1 labels for 2"}})
    EXPECT_THAT(test::messageOf([&] { return classificationReport(columnOf(labels), predictions); }),
                HasSubstr(problem));
}

TEST(PredictionMetrics, ReadsDictionariesOfProbabilities) {
  const auto reportOf = [](const Value& last, const List& classes) {
    return computeClassifierMetrics({{"data", Table{{"label", columnOf({"x", "y"})}}},
                                     {"target", "label"},
                                     {"prediction", columnOf({Dictionary{{"y", .5}, {"x", .5}}, last})},
                                     {"options", Dictionary{{"classes", classes}}}})
        .as<Parameters>();
  };
  // The first row is a tie. Without a list of classes it goes to "x", which is right. With "y"
  // listed first it goes to "y", and the accuracy falls to one half. The second row doesn't
  // mention "x" at all.
  expectNumbers(reportOf(Dictionary{{"y", 1}}, {}), {{"accuracy", 1}, {"auc", 1}, {"log_loss", std::log(2) / 2}});
  expectNumbers(reportOf(Dictionary{{"y", 1}}, {"y", "x"}), {{"accuracy", .5}});
  for (const Value& bad : {Value(), Value(Dictionary{{"y", "high"}}), Value(Dictionary{{"y", -1}})})
    EXPECT_THAT(test::messageOf([&] { return reportOf(bad, {}); }), HasSubstr("prediction of row 1"));
}

TEST(RegressionReport, GivesTheLargestAndTheRootMeanSquaredError) {
  const std::vector<double> predictions{1, 2, 5};
  expectNumbers(regressionReport(columnOf({1, 2, 3}), predictions), {{"max_error", 2}, {"rmse", std::sqrt(4. / 3)}});
  EXPECT_THAT(test::messageOf([&] { return regressionReport(columnOf({1, {}, 3}), predictions); }), HasSubstr("row 1"));
}

TEST(RegressionReport, SaysWhenTargetsOfTextsAreNumbersWithADecimalComma) {
  const std::vector<double> predictions{1, 2, 5};
  // The hint needs every cell that is present to read as a number once a comma may mark decimals:
  // "3" does and the missing cell is passed over. A single "x" is enough to drop it.
  EXPECT_EQ(test::messageOf([&] { return regressionReport(columnOf({"1,5", {}, "3"}), predictions); }),
            "Targets must be of type Int or Double, not String. Its cells are numbers written with a decimal comma, "
            "such as '1,5', which stay texts, as only a point marks decimals.");
  EXPECT_EQ(test::messageOf([&] { return regressionReport(columnOf({"1,5", "x", "3"}), predictions); }),
            "Targets must be of type Int or Double, not String.");
}

}  // namespace
}  // namespace quenfold::ulmoq
