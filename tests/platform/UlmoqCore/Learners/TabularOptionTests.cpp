/*
 * Checks the training options of the tabular models, the rows and labels used for validation, and
 * the automatic choice of a model family. Most tests train small models on generated tables and
 * compare predictions or metrics between settings. Since the tables come from seeded random
 * numbers, a difference in the outcome can be put down to the option.
 */
#include <cmath>

#include "Kinds/Functions.hpp"
#include "Support/Outcomes.hpp"
#include "TabularFixture.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::HasSubstr;

TEST(TabularOptions, EachTakesEffectAndIsRefusedOutOfRange) {
  // The unusual value is allowed and must change the predictions; the impossible one must be
  // refused with a message that names the option.
  struct Option {
    const char* name;
    Value unusual, impossible;
  };
  const Option depth{"max_depth", 100, 0}, iterations{"max_iterations", 1, 0}, gain{"min_loss_reduction", 5, -1},
      weight{"min_child_weight", 10, NAN}, step{"step_size", 0.1, 0}, rows{"row_subsample", 0.5, 1.5},
      columns{"column_subsample", 0.4, 0}, l1{"l1_penalty", 5, -1}, l2{"l2_penalty", 5, HUGE_VAL},
      threshold{"convergence_threshold", 1000, -1}, rescaling{"feature_rescaling", 0, 2};
  const std::vector boosted{depth, iterations, gain, weight, step, rows, columns};
  const std::vector forest{depth, iterations, gain, weight, rows, columns, {"random_seed", -7, "any"}};
  const std::vector tree{depth, gain, weight}, svm{iterations, {"penalty", 0.01, 0}, threshold, rescaling};
  const std::vector linear{l1, l2, step, threshold, rescaling};
  // Follows the order of tabularKindNames, because the loop below pairs the two by index. A kind
  // added there needs its options at the same place here.
  const std::vector<Option> optionsOfKinds[] = {boosted, forest, tree, linear, svm, boosted, forest, tree, linear};

  for (std::size_t index = 0; const std::string_view kind : tabularKindNames) {
    const Table table = noisyTable(kind, 200);
    const auto outcome = [&](Dictionary options) {
      Model model = trained(kind, table, std::move(options));
      // Probabilities show small changes in a classifier that would leave its labels as they were.
      return predictionsOf(model, table, true);
    };
    const List usual = outcome({});
    for (const Option& option : optionsOfKinds[index++]) {
      EXPECT_FALSE(outcome({{option.name, option.unusual}}) == usual) << kind << ", " << option.name;
      EXPECT_THAT(test::messageOf([&] { return outcome({{option.name, option.impossible}}); }), HasSubstr(option.name));
    }
    // None of the kinds has this option, so a name that is unknown must be refused rather than
    // ignored.
    EXPECT_THAT(test::messageOf([&] { return outcome({{"batch_size", 1}}); }), HasSubstr("batch_size"));
  }
}

TEST(TabularOptions, EarlyStoppingKeepsTheRoundsThatValidateBest) {
  for (const auto& [kind, loss] :
       {std::pair{"boosted_trees_classifier", "log_loss"}, {"boosted_trees_regression", "rmse"}}) {
    const Table training = noisyTable(kind, 200), validation = noisyTable(kind, 200, 2);
    const auto lossOf = [&, kind = kind, loss = loss](std::int64_t rounds, std::int64_t patience) {
      Model model =
          trained(kind, training, {{"max_iterations", rounds}, {"early_stopping_rounds", patience}}, validation);
      return model.call("evaluate", {{"data", validation}}).as<Parameters>().get<double>(loss);
    };
    double best = HUGE_VAL;
    // The reference is the lowest validation loss among 1 to 14 rounds, each count trained in full
    // with a patience of 0.
    for (int rounds = 1; rounds <= 14; ++rounds) best = std::min(best, lossOf(rounds, 0));
    // With a limit of a million rounds, training ends in reasonable time only if the patience of 4
    // stops it.
    EXPECT_NEAR(lossOf(1'000'000, 4), best, 0.01) << kind;
    // Shows that the data punishes too many rounds; otherwise the check above would pass without
    // keeping the best ones.
    EXPECT_GT(lossOf(60, 0), best + 0.01) << kind;
  }
}

TEST(TabularOptions, AutomaticValidationHoldsOutLessAsTheTableGrows) {
  constexpr std::string_view kind = "decision_tree_classifier";
  // Pairs of rows and rows held out: none of 49, a tenth of 50 and of 190, but only a twentieth of
  // 200.
  for (const auto [rows, heldOut] : {std::array{49, 0}, {50, 5}, {190, 19}, {200, 10}}) {
    Model model = trained(kind, noisyTable(kind, rows), {}, "auto");
    EXPECT_EQ(fieldOf(model, "training_number_of_examples"), rows - heldOut);
    if (heldOut == 0)
      EXPECT_THROW(fieldOf(model, "validation_accuracy"), Error);
    else
      EXPECT_EQ(fieldOf(model, "validation_number_of_examples"), heldOut);
  }
}

TEST(TabularLabels, ComeBackAsTheyWentInAndMayBeNewInTheValidation) {
  const Column x = columnOf({0, 0, 0, 5, 5, 5, 10, 10, 10});
  // INT64_MAX has no exact double, so it comes back unchanged only if labels are kept as integers.
  const List labels{7, 7, 7, -2, -2, -2, INT64_MAX, INT64_MAX, INT64_MAX};
  const Table validation{{"x", columnOf({0, 5})}, {"y", columnOf({7, 99})}};
  Model model = trained("boosted_trees_classifier", {{"x", x}, {"y", columnOf(labels)}}, {{"early_stopping_rounds", 2}},
                        validation);
  EXPECT_EQ(predictionsOf(model, {{"x", x}}), labels);
  // The first validation row is predicted as 7, which is right. The label 99 was never trained, so
  // the second row can only count as wrong, which makes 1 of 2.
  EXPECT_EQ(fieldOf(model, "validation_accuracy"), 0.5);
}

TEST(LinearRegression, RecoversAnExactFormulaFromCorrelatedFeatures) {
  kembrik::Random random(1);
  const Column a = columnBy(60, [&](std::size_t) { return 1e6 + random.normal(); });
  const Column b = columnBy(60, [&](std::size_t row) { return a.number(row) + 0.01 * random.normal(); });
  // The formula rests on differences of about 0.01 between numbers near a million, which a solver
  // that loses digits to the large common part would miss.
  const Column y = columnBy(60, [&](std::size_t row) { return 100 * (a.number(row) - b.number(row)) + 5; });
  // Without the penalty set to 0, the large opposite weights of "a" and "b" would be shrunk and
  // the fit would not be exact.
  Model model = trained("regression_linear_regression", {{"a", a}, {"b", b}, {"y", y}}, {{"l2_penalty", 0}});
  EXPECT_LT(fieldOf(model, "training_max_error"), 1e-3);
}

TEST(AutomaticChoice, PicksTheFamilyThatSuitsTheData) {
  for (const std::string task : {"classifier", "regression"}) {
    const auto chosenFor = [&](const Table& table) {
      const Parameters arguments{{"data", table}, {"target", "y"}, {"validation_data", "auto"}};
      return callFunction("_supervised_learning.create_automatic_" + task + "_model", arguments)
          .as<std::shared_ptr<Model>>()
          ->name();
    };
    // The task serves as the kind here, since classifies only looks for "classifier" in the name.
    const Table straight = noisyTable(task, 200);
    const Column a = straight.column("a");
    // High at both ends and low in between: -2 and 2 give 1.3, 0 gives -0.7. No weighted sum of
    // "a" can follow that, but two splits of a tree can.
    const Column band = columnBy(200, [&](std::size_t row) { return std::abs(a.number(row)) - 0.7; });
    EXPECT_THAT(chosenFor(straight), testing::ContainsRegex("logistic|svm|linear"));
    EXPECT_THAT(chosenFor(withTarget(task, {{"a", a}}, band)), testing::ContainsRegex("tree|forest"));
    // Two rows say little about the families, so any model of the right task will do.
    EXPECT_THAT(chosenFor({{"a", columnOf({1, 2})}, {"y", columnOf({1, 2})}}), HasSubstr(task));
  }
}

}  // namespace
}  // namespace quenfold::ulmoq
