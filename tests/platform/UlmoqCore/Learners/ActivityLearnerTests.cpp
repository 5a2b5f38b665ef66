/*
 * Tests the activity classifier through `Model::call`, on invented sessions in which the speed of
 * a swing gives the label away. `sessionsOf` makes the tables and `trainedOn` trains a model on
 * them; the tests then look at its predictions, its fields or the message of its refusal. They
 * cover how sessions are cut into windows, which sessions are held out for validation, and which
 * data and options are refused.
 */
#include <cmath>
#include <string>

#include <fmt/core.h>

#include "Support/Outcomes.hpp"
#include "TabularFixture.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Sessions of `length` samples each, of one label each: "fast" swings quickly, anything else slowly.
Table sessionsOf(const std::vector<std::string>& labels, std::size_t length) {
  const std::size_t count = labels.size() * length;
  // The seed is fixed, so calls with the same arguments start from the same noise.
  kembrik::Random random(3);
  const auto swing = [&](std::size_t row) {
    // At 1.3 radians a sample, a swing takes about 5 samples; at 0.1 it takes about 63. A window
    // of 8 thus sees more than one fast swing but only an eighth of a slow one.
    const double speed = labels[row / length] == "fast" ? 1.3 : 0.1;
    return std::sin(speed * static_cast<double>(row)) + 0.1 * random.normal();
  };
  return {{"x", columnBy(count, swing)},
          {"label", columnBy(count, [&](std::size_t row) { return labels[row / length]; })},
          {"session", columnBy(count, [&](std::size_t row) { return static_cast<std::int64_t>(row / length); })}};
}

// Validation is a table, or "auto" to have sessions held out of the data; the default is an empty
// table.
Model trainedOn(const Table& table, Dictionary options, const Variant& validation = Table()) {
  Model model("activity_classifier");
  model.call("train", {{"data", table},
                       {"target", "label"},
                       {"session_id", "session"},
                       {"validation_data", validation},
                       {"options", std::move(options)}});
  return model;
}

TEST(ActivityLearner, CutsWindowsWithinSessionsAndLabelsEveryRow) {
  Model model = trainedOn(sessionsOf({"fast", "slow", "fast", "slow"}, 200), {{"prediction_window", 100}});
  const Table table = sessionsOf({"fast", "slow", "slow"}, 130).slice(0, 290);  // 130, 130 and a last session of 30
  const auto windows = model.call("predict_per_window", {{"data", table}, {"output_type", "class"}}).as<Table>();
  // Windows start anew with each session: 130 rows give one of 100 and one of 30, and the last
  // session of 30 gives a single short one. Cut across sessions, 290 rows would make only 3
  // windows.
  EXPECT_EQ(windows.rowCount(), 2 + 2 + 1);
  EXPECT_THAT(windows.column("session").integers(), ElementsAre(0, 0, 1, 1, 2));
  EXPECT_EQ(windows.column("class").text(0), "fast");
  EXPECT_EQ(windows.column("class").text(4), "slow");

  // Here each row gets the label of its window, so there are 290 answers rather than 5.
  const List rows = predictionsOf(model, table);
  ASSERT_EQ(rows.size(), 290);
  EXPECT_EQ(rows[0], "fast");
  EXPECT_EQ(rows[289], "slow");
  // The report counts rows as well, not windows.
  const auto report = model.call("evaluate", {{"data", table}, {"metric", "report"}}).as<Parameters>();
  EXPECT_EQ(report.get<std::int64_t>("number_of_examples"), 290);
}

TEST(ActivityLearner, HoldsOutWholeSessionsButNoLabelsLastOne) {
  // In `paired`, "fast" has 30 sessions and each of l1, l3, l5, l7 and l9 has 6, so some can be
  // spared. In `single`, every session is the only one of its label, so none can.
  std::vector<std::string> paired, single;
  for (int session = 0; session < 60; ++session) {
    paired.push_back(session % 2 == 0 ? "fast" : "l" + std::to_string(session % 10));
    single.push_back("l" + std::to_string(session));
  }
  Model held = trainedOn(sessionsOf(paired, 20), {{"prediction_window", 8}}, "auto");
  const auto validated = fieldOf<std::int64_t>(held, "validation_number_of_examples");
  EXPECT_GT(validated, 0);
  // Sessions have 20 rows, so any other remainder would mean that one was split between training
  // and validation.
  EXPECT_EQ(validated % 20, 0);
  EXPECT_EQ(fieldOf<std::int64_t>(held, "training_number_of_examples") + validated, 60 * 20);

  Model kept = trainedOn(sessionsOf(single, 20), {{"prediction_window", 8}}, "auto");
  EXPECT_EQ(fieldOf<std::int64_t>(kept, "training_number_of_examples"), 60 * 20);
  // With nothing held out there is no validation accuracy, and asking for it is an error rather
  // than a zero.
  EXPECT_THAT(test::messageOf([&] { return fieldOf<double>(kept, "validation_accuracy"); }), HasSubstr("validation"));
}

TEST(ActivityLearner, RefusesWhatItCannotLearnFrom) {
  const Table table = sessionsOf({"fast", "slow"}, 10);
  Table text = table;
  text.replace("x", table.column("label"));
  // `words` is both what the message must contain and what names the case when it fails. An
  // unknown option such as "window" is refused, not ignored.
  const struct {
    Table data;
    Dictionary options;
    std::string words;
  } cases[] = {
      {table, {{"prediction_window", 0}}, "prediction_window"},
      {table, {{"window", 5}}, "window"},
      {table, {{"features", List{"x", "label"}}}, "cannot be a feature"},
      {text, {}, "must hold numbers"},
  };
  for (const auto& [data, options, words] : cases)
    EXPECT_THAT(test::messageOf([&] { return trainedOn(data, options); }), HasSubstr(words)) << words;
  Model model("activity_classifier");
  EXPECT_THAT(test::messageOf(
                  [&] { return model.call("train", {{"data", table}, {"target", "label"}, {"session_id", "visit"}}); }),
              HasSubstr("no session column 'visit'"));
}

TEST(ActivityLearner, RefusesASampleTooLargeForItsWindowAndLearnsFromOneAtTheLimit) {
  // Puts the sample into row 5, in the first of two sessions of 10 rows; the other rows run
  // through 0, 0.5 and 1.
  const auto withSample = [](double sample) {
    Table table = sessionsOf({"fast", "slow"}, 10);
    table.replace("x", columnBy(20, [&](std::size_t row) { return row == 5 ? sample : 0.5 * (row % 3); }));
    return table;
  };
  const Table usable = sessionsOf({"fast", "slow"}, 10);
  // Both are finite as doubles but exceed the largest float, about 3.4e38. The negative one shows
  // that the magnitude counts, not the sign.
  for (const double sample : {1e300, -1e39}) {
    const std::string refusal = fmt::format(
        "The sample in row 5 of column 'x', {}, is too large: no sample beyond 1e+38 is taken, as the features of its "
        "window would not be finite.",
        sample);
    // Training, validation and both kinds of prediction must refuse the sample in the same words,
    // with the row counted from 0; only validation puts a sentence in front.
    EXPECT_EQ(test::messageOf([&] { return trainedOn(withSample(sample), {}); }), refusal);
    EXPECT_EQ(test::messageOf([&] { return trainedOn(usable, {}, withSample(sample)); }),
              "The validation data cannot be used. " + refusal);
    Model model = trainedOn(usable, {});
    EXPECT_EQ(test::messageOf([&] { return predictionsOf(model, withSample(sample)); }), refusal);
    EXPECT_EQ(test::messageOf([&] {
                return model.call("predict_per_window", {{"data", withSample(sample)}, {"output_type", "class"}});
              }),
              refusal);
  }
  // The limit itself is allowed, with either sign. Windows of 4 put row 5 into the second window,
  // so training has to cope with features of a very large sample.
  for (const double sample : {1e38, -1e38}) {
    Model model = trainedOn(withSample(sample), {{"prediction_window", 4}});
    EXPECT_EQ(predictionsOf(model, withSample(sample)).size(), 20) << sample;
  }
}

TEST(ActivityLearner, SaysWhenTheFaultIsInTheValidationData) {
  const Table table = sessionsOf({"fast", "slow"}, 10);
  Table gap = table;
  // Only the validation table has the gap, so the message must say which table its row number
  // belongs to.
  gap.replace("x", columnBy(20, [](std::size_t row) { return row == 3 ? Value() : Value(0.5); }));
  EXPECT_EQ(test::messageOf([&] { return trainedOn(table, {}, gap); }),
            "The validation data cannot be used. The sample in row 3 of feature column 'x' is missing.");
}

}  // namespace
}  // namespace quenfold::ulmoq
