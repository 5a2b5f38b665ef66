/*
 * Runs the same tests on each kind of tabular model, from training through prediction and
 * evaluation to the saved file. A test builds a table, trains through the fixture or the shared
 * helpers, and checks predictions, fields or the message of a refusal. Classifiers and regressors
 * share the data: the helpers turn the sign of a number into "low" or "high" for the first and
 * keep the number for the second, so expectations branch on classifies(GetParam()).
 */
#include <cmath>

#include <Inferra/TabularPredictor.hpp>

#include "Learners/FeatureValues.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"
#include "TabularFixture.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::HasSubstr;

// The parameter is the name of a model kind, and the framework builds a new fixture for each kind
// and test.
class TabularLearner : public testing::TestWithParam<std::string_view> {
 protected:
  [[nodiscard]] Model train(const Table& features, const Column& numbers) const {
    return trained(GetParam(), withTarget(GetParam(), features, numbers));
  }

  /// The model as a program without the core would get it.
  [[nodiscard]] VxModel reloaded(Model& model) const {
    const std::string path = folder_ / "model.vxmodel";
    model.call("save", {{"path", path}});
    return VxModel::modelWithContentsOfURL(URL(path));
  }

  // Models that one test saves follow each other under the same path in here, so a reloaded model
  // has to be read before the next is saved.
  test::TemporaryFolder folder_;
};

INSTANTIATE_TEST_SUITE_P(, TabularLearner, testing::ValuesIn(tabularKindNames),
                         [](const auto& info) { return std::string(info.param); });

/// Cells of every type that tell the even rows from the odd ones.
const std::pair<const char*, Value (*)(std::size_t)> parityFeatures[] = {
    {"integer", [](std::size_t row) -> Value { return 1'700'000'000'000 + row % 2 * 5 + row % 3; }},
    {"double", [](std::size_t row) -> Value { return row % 2 ? 1e-9 : -1e-9; }},
    {"text", [](std::size_t row) -> Value { return "town " + std::to_string(row % 10); }},
    {"numbers", [](std::size_t row) -> Value { return List{row % 3 ? Value(0.5) : Value(), row % 2}; }},
    {"array", [](std::size_t row) -> Value { return NdArray({2, 1}, {1, row % 2 * 3.0}); }},
    {"texts", [](std::size_t row) -> Value { return row % 2 ? List{"a", "odd", "odd"} : List{"a", "even"}; }},
    {"dictionary", [](std::size_t row) -> Value { return Dictionary{{row % 3, 1}, {"k", row % 2 ? 2e4 : -1e4}}; }}};

// Odd rows give 1, which becomes "high" for a classifier, and even rows give -1, which becomes
// "low".
Column paritySigns(std::size_t count) {
  return columnBy(count, [](std::size_t row) { return row % 2 ? 1 : -1; });
}

TEST_P(TabularLearner, LearnsFromEveryTypeOfFeatureDespiteMissingCells) {
  for (const auto& [name, make] : parityFeatures) {
    // Leaves out rows 0, 11, 22 and so on up to 99. As 11 is odd, the gaps fall on even and odd
    // rows alike and do not give the parity away.
    const auto gappy = [make = make](std::size_t row) { return row % 11 == 0 ? Value() : make(row); };
    Model model = train({{name, columnBy(110, gappy)}}, paritySigns(110));
    const List predictions = predictionsOf(model, {{name, columnBy(10, make)}});
    for (std::size_t row = 0; row < predictions.size(); ++row) {
      if (classifies(GetParam()))
        EXPECT_EQ(predictions[row], row % 2 ? "high" : "low") << name;
      else
        EXPECT_NEAR(predictions[row].real(), row % 2 ? 1 : -1, 0.6) << name;
    }
  }
}

TEST_P(TabularLearner, ItsFileGivesExactlyItsOwnPredictions) {
  Table table = noisyTable(GetParam(), 150);
  // Dividing by 3 gives neighbours the same cell, rows 3 to 5 that of make(1), and row 7 goes
  // missing, so that the file must also treat gaps as the model does.
  for (const auto& [name, make] : parityFeatures)
    table.add(name, columnBy(150, [make = make](std::size_t row) { return row == 7 ? Value() : make(row / 3); }));
  Model model = trained(GetParam(), table);
  const VxModel runtime = reloaded(model);
  const List values = predictionsOf(model, table), probabilities = predictionsOf(model, table, true);
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    VxFeatures inputs;
    // The file names its inputs and their types, and each cell is converted to the type asked for;
    // the target is in the table but is passed on only if the file lists it.
    for (const auto& [name, type] : runtime.inputs()) inputs[name] = featureValueOf(table.column(name)[row], type);
    const VxPrediction prediction = runtime.prediction(inputs);
    // Compares without tolerance, so the file has to repeat the model's arithmetic to the last
    // bit.
    ASSERT_EQ(cellOf(prediction.value), values[row]) << row;
    for (std::size_t index = 0; const VxScoredLabel& scored : prediction.scores)
      ASSERT_EQ(scored.score, probabilities[row].list()[index++].real()) << row;
  }
}

TEST_P(TabularLearner, MatchesColumnsByNameAndTakesUnseenTextsForMissing) {
  Model model = train({{"size", columnOf({1.0, 2.0, 8.0, 9.0})}, {"kind", columnOf({"\u00e9", "\u00e9", "b", "b"})}},
                      columnOf({-1, -1, 1, 1}));
  // The two tables differ in column order, number type and an extra column. Their texts differ
  // too: "new" was not in the training and must count like an empty cell, and "e" with a combining
  // accent must match the single character that was trained on.
  EXPECT_EQ(
      predictionsOf(model,
                    {{"kind", columnOf({"new", "e\u0301"})}, {"other", columnOf({0, 0})}, {"size", columnOf({9, 1})}},
                    true),
      predictionsOf(model, {{"size", columnOf({9.0, 1.0})}, {"kind", columnOf({{}, "\u00e9"})}}, true));

  const auto refusal = [&](const Table& table) {
    return test::messageOf<Error>([&] { return predictionsOf(model, table); });
  };
  EXPECT_THAT(refusal({{"size", columnOf({1})}}), HasSubstr("'kind'"));
  EXPECT_THAT(refusal({{"size", columnOf({"big"})}, {"kind", columnOf({"b"})}}), HasSubstr("Column 'size', row 0"));
}

TEST_P(TabularLearner, CopesWithColumnsThatTeachNothing) {
  const Column names = columnBy(2000, [](std::size_t row) { return "name " + std::to_string(row); });
  // Three rows of 1 to one of -3 make a mean of 0 but a majority of "high", so a model that learns
  // nothing from the feature has a known answer in both cases.
  const Column numbers = columnBy(2000, [](std::size_t row) { return row % 4 ? 1 : -3; });
  // Texts that never repeat, cells that are all missing, and a constant that is finite as a double
  // but beyond the range of a float.
  for (const Column& column : {names, Column::missing(Type::undefined, 2000), Column::missing(Type::list, 2000),
                               columnBy(2000, [](std::size_t) { return 1e300; })}) {
    Model model = train({{"x", column}}, numbers);
    // Texts seen only once must not enter the vocabulary, or the file would carry 2000 useless
    // names.
    EXPECT_TRUE(reloaded(model).predictor<inferra::TabularPredictor>()->encoding()[0].vocabulary().empty());
    const Value prediction = predictionsOf(model, {{"x", column.slice(0, 1)}})[0];
    EXPECT_TRUE(classifies(GetParam()) ? prediction == "high" : std::abs(prediction.real()) < 0.1);
  }
}

TEST_P(TabularLearner, RefusesWhatItCannotLearnFrom) {
  const Column two = columnOf({1, 2});
  const auto refusal = [&](const Table& table, const Table& validation = {}) {
    return test::messageOf<Error>([&] { return trained(GetParam(), table, {}, validation); });
  };
  // These tables go to training as they are, without withTarget, so classifiers get numbers as
  // labels here.
  EXPECT_THAT(refusal({{"x", two.slice(0, 0)}, {"y", two.slice(0, 0)}}), HasSubstr("no rows"));
  EXPECT_THAT(refusal({{"y", two}}), HasSubstr("no feature"));
  EXPECT_THAT(refusal({{"x", two}, {"y", columnOf({1, {}})}}), testing::AllOf(HasSubstr("row 1"), HasSubstr("'y'")));
  EXPECT_THAT(refusal({{"x", two}, {"y", columnOf({1.0, NAN})}}), HasSubstr("'y'"));
  EXPECT_THAT(refusal({{"x", columnOf({1.0, HUGE_VAL})}, {"y", two}}), HasSubstr("Column 'x': Row 1"));
  EXPECT_THAT(refusal({{"x", columnOf(List{List{1}, List{1, 2}})}, {"y", two}}), HasSubstr("Column 'x': Row 1 has 2"));
  EXPECT_THAT(refusal({{"x", columnOf(List{List{1}, List{"a"}})}, {"y", two}}), HasSubstr("Column 'x'"));
  EXPECT_THAT(refusal({{"x", two}, {"y", two}}, {{"y", two}}),
              testing::AllOf(HasSubstr("validation"), HasSubstr("'x'")));
  // A classifier needs at least two different labels, a regressor needs numbers.
  EXPECT_THAT(refusal({{"x", two}, {"y", classifies(GetParam()) ? columnOf({1, 1}) : columnOf({"a", "b"})}}),
              HasSubstr("'y'"));
}

TEST_P(TabularLearner, HoldsOutTheRowsItIsToldToAfterCheckingThemAll) {
  const Table table = noisyTable(GetParam(), 300);
  // Ascending, as the binary search below needs and as 'validation_data' demands of row numbers.
  const Rows held{3, 10, 200, 299};
  const Rows others = rowsWhere(300, [&](std::size_t row) { return !std::ranges::binary_search(held, row); });
  // Naming the held rows must give the same model as splitting the table by hand, so the metrics
  // of both parts are compared exactly.
  Model byRows = trained(GetParam(), table, {}, List(held.begin(), held.end()));
  Model byTables = trained(GetParam(), table.take(others), {}, table.take(held));
  for (const char* part : {"training_", "validation_"}) {
    const std::string field = part + std::string(classifies(GetParam()) ? "accuracy" : "rmse");
    EXPECT_EQ(fieldOf(byRows, field), fieldOf(byTables, field)) << field;
  }

  Table unusable = table;
  unusable.add("d", columnBy(300, [](std::size_t row) { return row == 250 ? HUGE_VAL : 1.0; }));
  // Row 250 is refused although it is held out, and under its number in the whole table. The other
  // lists fail on their own elements although column "d" is just as unusable, so the row numbers
  // are checked before the cells.
  const std::pair<Variant, const char*> refusals[] = {
      {List{Value(5), Value(250)}, "Column 'd': Row 250 holds an infinite number."},
      {List{Value(5), Value(2)}, "Element 1 of 'validation_data' does not follow the row before it."},
      {List{Value(300)}, "Element 0 of 'validation_data' is not the number of a row of a table of 300 rows."},
      {List{Value(-1)}, "Element 0 of 'validation_data' is not"},
      {List{Value("1")}, "Element 0 of 'validation_data' is not"}};
  for (const auto& [validation, message] : refusals)
    EXPECT_THAT(test::messageOf<Error>([&] { return trained(GetParam(), unusable, {}, validation); }),
                HasSubstr(message));
}

TEST_P(TabularLearner, ItsFieldsAgreeWithItsEvaluations) {
  const Table training = noisyTable(GetParam(), 300), validation = noisyTable(GetParam(), 100, 2);
  Model model = trained(GetParam(), training, {}, validation);
  const std::string metric = classifies(GetParam()) ? "accuracy" : "rmse";
  const auto report = model.call("evaluate", {{"data", validation}, {"metric", "report"}}).as<Parameters>();
  EXPECT_EQ(fieldOf(model, "validation_" + metric), report.get<double>(metric));
  // Guards against one field being filled from the other table: the two tables come from different
  // seeds, so their metrics should differ.
  EXPECT_NE(fieldOf(model, "training_" + metric), report.get<double>(metric));
  EXPECT_EQ(fieldOf<Value>(model, "features"), (List{"a", "b", "c"}));
  // Asks for an AUC above 0.72 or an RMSE below 0.84. The target spreads by about 1.22 and its
  // noise by 0.5, so predicting the mean would fail.
  EXPECT_LT(classifies(GetParam()) ? 1 - report.get<double>("auc") : report.get<double>("rmse") / 3, 0.28);
}

}  // namespace
}  // namespace quenfold::ulmoq
