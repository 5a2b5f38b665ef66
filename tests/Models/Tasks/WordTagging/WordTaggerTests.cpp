/*
 * Trains word taggers on generated sentences and checks their labels, metrics, messages and saved
 * models. Training data comes either as pairs of tokens and labels or as a table with two columns
 * of lists, and validation data takes the same forms or is split off the training rows. Many tests
 * provoke a failure and compare the exact text of the error, at times with what was printed or
 * logged on the way. Token counts summed from the confusion table show which sentences a tagger
 * was really validated on.
 */
#include <string>

#include <Kembrik/Log.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>
#include <Kembrik/System.hpp>
#include <Lexora/Model.hpp>

#include <quenfold/Models/Tasks/WordTagging/VxWordTagger.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/SampleTables.hpp"
#include "Models/SampleTexts.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using Algorithm = VxWordTagger::ModelAlgorithmType;
using ModelParameters = VxWordTagger::ModelParameters;
using Validation = ModelParameters::ValidationData;
using Words = std::vector<std::string>;

// Wraps ready-made cells in an untyped column, so that a default VxDataValue can stand in a row as
// a missing list.
VxUntypedColumn listsOf(std::initializer_list<VxDataValue> cells) { return VxUntypedColumn(cells); }

// Makes one cell that holds a list; an element may itself be a missing value.
VxDataValue list(std::initializer_list<VxDataValue> elements) {
  return VxDataValue::sequence(VxDataValue::SequenceType(std::vector<VxDataValue>(elements)));
}

// Each evaluated token is counted once in the confusion table, so the sum of "Count" is the number
// of tokens seen. Without a sum, as for an empty table, it is 0.
std::int64_t tokenCountOf(const VxWordTaggerMetrics& metrics) {
  return metrics.confusion().column<std::int64_t>("Count").sum().value_or(0);
}

TEST(WordTagger, ChecksEveryRowAndSaysWhichFailedFirst) {
  const VxDataValue two = list({"a", "b"}), twoLabels = list({"O", "O"});
  // Each case holds the tokens, the labels, the line that is printed and the message that is
  // thrown; the two texts differ at least in the quotes around the row number. Where both columns
  // are at fault, as in the second and the sixth case, the tokens are reported.
  const std::tuple<VxUntypedColumn, VxUntypedColumn, std::string, std::string> cases[] = {
      {VxUntypedColumn{"a b", "a b"}, listsOf({twoLabels, twoLabels}), "Tokens at row #0 is not a list.",
       "Tokens at row #'0' is not a list."},
      {VxUntypedColumn{"a b", "a b"}, VxUntypedColumn{"O", "O"}, "Tokens at row #0 is not a list.",
       "Tokens at row #'0' is not a list."},
      {listsOf({two, VxDataValue()}), listsOf({twoLabels, twoLabels}), "Tokens at row #1 is not a list.",
       "Tokens at row #'1' is not a list."},
      {listsOf({two, two}), listsOf({twoLabels, VxDataValue()}), "Labels at row #1 is not a list.",
       "Labels at row #'1' is not a list."},
      {listsOf({two, list({"a", "b", "c"})}), listsOf({twoLabels, twoLabels}),
       "Unequal counts of tokens and labels at row #1.", "Unequal counts of tokens and labels at row #'1'."},
      {listsOf({two, list({"a", VxDataValue()})}), listsOf({twoLabels, list({VxDataValue(), "O"})}),
       "Missing value for tokens at row #1.", "Missing token value at row #'1'."},
      {listsOf({two, two}), listsOf({twoLabels, list({"O", VxDataValue()})}), "Missing value for labels at row #1.",
       "Missing label value at row #'1'."},
  };
  for (const auto& [tokens, labels, logged, thrown] : cases) {
    const VxDataTable table{{"words", tokens}, {"tags", labels}};
    KBLogCapture log;
    std::string message;
    // The outer call collects what is printed while the inner one turns the thrown error into
    // text, so one construction yields both for comparison.
    const std::string output = outputOf(
        [&] { return message = messageOf<QuenfoldError>([&] { return VxWordTagger(table, "words", "tags"); }); });
    EXPECT_EQ(message, thrown);
    EXPECT_EQ(output, logged + "\n");
    ASSERT_FALSE(log.records().empty());
    // Unequal counts are logged at the default level, the other faults as errors.
    EXPECT_EQ(log.records().back().type, thrown.starts_with("Unequal") ? KBLogType::default_ : KBLogType::error);
  }
  const VxDataTable table{{"words", listsOf({two})}, {"tags", listsOf({twoLabels})}};
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxWordTagger(table, "tokens", "tags"); }),
            "Token column name 'tokens' is not present in the data table. ");
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxWordTagger(table, "words", "labels"); }),
            "Label column name 'labels' is not present in the data table. ");
  // Filtering by a column that does not exist gives a table that carries an error. The tagger then
  // reports its token column as absent and appends the table's own reason.
  const VxDataTable invalid = table[table["wrods"] == "a"];
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxWordTagger(invalid, "words", "tags"); }),
            "Token column name 'words' is not present in the data table. " + invalid.error()->reason());
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxWordTagger(table, "words", "words"); }),
            "The token and the label columns must differ, but both are named 'words'.");
  EXPECT_EQ(messageOf<QuenfoldError>([&] {
              return VxWordTagger(table, "words", "tags",
                                  {Validation::split(), VxWordTagger::ModelAlgorithmType::crf(2)});
            }),
            "Revision 2 is not supported. Please try revision 1.");
}

TEST(WordTagger, TagsSentencesAlikeOnEveryRoad) {
  TokenLabelPairs training = sentences(150, 1);
  // A sentence without tokens among the training data must neither stop the training nor spoil its
  // result.
  training.push_back({});
  const VxWordTagger tagger(training, {Validation::none()});
  EXPECT_EQ(tagger.trainingMetrics().taggingError(), 0);
  EXPECT_FALSE(tagger.validationMetrics().isValid());
  // Metrics that were never computed answer -1, which cannot be mistaken for the error of 0 that a
  // perfect tagger has.
  EXPECT_EQ(tagger.validationMetrics().taggingError(), -1);
  EXPECT_THAT(tagger.description(), Not(HasSubstr("Validation")));

  const TokenLabelPairs unseen = sentences(20, 2);
  const VxWordTaggerMetrics metrics = tagger.evaluation(unseen);
  EXPECT_EQ(metrics.taggingError(), 0);
  std::int64_t tokens = 0;
  for (const auto& pair : unseen) tokens += std::ssize(pair.tokens);
  EXPECT_EQ(tokenCountOf(metrics), tokens);

  EXPECT_THAT(tagger.prediction(Words{"we", "met", "q77"}), ElementsAre("O", "O", "NAME"));
  // Text is divided as by a split at each space: the double space adds an empty part, which makes
  // four labels, and empty text is one empty part with one label. A list of words is taken as it
  // is, so an empty list gets no labels.
  EXPECT_THAT(tagger.prediction("we met  q77"), SizeIs(4));
  EXPECT_THAT(tagger.prediction(""), SizeIs(1));
  EXPECT_THAT(tagger.prediction(Words{}), IsEmpty());

  // Here the text goes through real tokenization, which sets the full stop apart from "today".
  // Locations count from the start of the text: "k9" begins at 7 and has length 2, "today" at 10
  // with 5, and the stop follows at 15.
  const VxDataTable tagged = tagger.predictions(VxDataColumn<std::string>{"We met k9 today.", ""});
  EXPECT_EQ(tagged.size().rows, 2);
  EXPECT_EQ(tagged["tokens"][0].as<Words>(), (Words{"We", "met", "k9", "today", "."}));
  EXPECT_EQ(tagged["labels"][0].as<Words>()->at(2), "NAME");
  EXPECT_EQ(tagged["locations"][0].as<std::vector<std::int64_t>>(), (std::vector<std::int64_t>{0, 3, 7, 10, 15}));
  EXPECT_EQ(tagged["lengths"][0].as<std::vector<std::int64_t>>(), (std::vector<std::int64_t>{2, 3, 2, 5, 1}));

  std::string message;
  // A string column made from integers holds no usable strings; the refusal is both printed and
  // thrown, in the same words.
  const std::string printed = outputOf([&] {
    return message = messageOf<QuenfoldError>(
               [&] { return tagger.predictions(VxDataColumn<std::string>::from(VxUntypedColumn{1, 2})); });
  });
  EXPECT_EQ(message, "Input DataColumn elements must be Strings.");
  EXPECT_EQ(printed, message + "\n");

  std::vector<Sample> samples;
  for (const auto& pair : unseen) samples.push_back({{{"text", pair.tokens}}, pair.labels});
  // The model read back from its file must give the labels known for the unseen sentences, and so
  // must the tagger class of Lexora when it wraps that model.
  const VxModel reloaded = expectSameModelFromFile(tagger, samples);
  EXPECT_EQ(LXModel::modelWithVxModel(reloaded).predictedLabelsForTokens(unseen[0].tokens), unseen[0].labels);
}

TEST(WordTagger, SaysThatMemoryRanOutWhileItTrained) {
  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  // The sentences are made before memory is limited, so that it is the training that runs short
  // and not the preparation.
  const TokenLabelPairs many = sentences(20'000, 1);
  static_cast<void>(VxWordTagger(sentences(40, 1)));  // which starts what is started once
  std::string message;
  {
    // The inner scope ends the shortage before the result is compared, since matching and
    // reporting need memory too.
    const ShortOfMemory shortage(std::size_t{1} << 20);
    message = messageOf<QuenfoldError>([&] { return VxWordTagger(many); });
  }
  // Which message comes depends on the step whose allocation fails first, so either is accepted.
  EXPECT_THAT(message,
              AnyOf("Memory ran out while training a word tagger.", "Memory ran out while the model was trained."));
}

TEST(WordTagger, SaysWhenASplitLeavesNoRowsToTrainOn) {
  // A ratio of 1.0 would put all 40 sentences into validation; this is refused with the numbers
  // rather than left to fail inside the training.
  EXPECT_EQ(messageOf<QuenfoldError>([] {
              return VxWordTagger(sentences(40, 1), ModelParameters(Validation::split(VxSplitStrategy::fixed(1.0))));
            }),
            "A validation split with the ratio 1.0 holds out all 40 rows, which leaves no rows to train on.");
}

TEST(WordTagger, ASplitKeepsASentenceOfEachTagToTrainOn) {
  const VxDataTable sentencesTable = _generateTokenTable(sentences(60, 1), "text", "labels");
  std::vector<VxSplitStrategy> strategies{VxSplitStrategy::automatic()};
  // Six seeds at one half, besides the automatic strategy, draw different rows, so that the rule
  // is not met by a lucky draw.
  for (std::int64_t seed = 1; seed <= 6; ++seed) strategies.push_back(VxSplitStrategy::fixed(0.5, seed));
  for (const VxSplitStrategy& strategy : strategies) {
    // The one sentence with a place in it is drawn for validation.
    const VxDataTable table =
        withCellHeldOutBy(withCellHeldOutBy(sentencesTable, strategy, "text", list({"in", "Rome"})), strategy, "labels",
                          list({"O", "PLACE"}));
    const KBLogCapture log;
    const VxWordTagger tagger(table, "text", "labels", ModelParameters(Validation::split(strategy)));
    // "PLACE" among the training metrics shows that the sentence was used for training although
    // the split had drawn it, and the log has to name the class concerned.
    EXPECT_THAT(tagger.trainingMetrics().description(), HasSubstr("PLACE")) << "seed " << strategy.seed().value_or(1);
    EXPECT_THAT(log.records(), Contains(Field(&KBLogRecord::text, HasSubstr("class 'PLACE'"))));
  }
}

TEST(WordTagger, ValidatesOnWhatItIsGivenUnderTheTrainingTablesNames) {
  const TokenLabelPairs training = sentences(30, 1), other = sentences(5, 3);
  std::int64_t otherTokens = 0;
  for (const auto& pair : other) otherTokens += std::ssize(pair.tokens);
  const VxDataTable table = _generateTokenTable(other, "words", "tags");
  // Trains afresh with the given parameters and returns how many tokens were validated, which
  // tells the five other sentences from any split of the training data.
  const auto validatedTokens = [&](const ModelParameters& parameters) {
    return tokenCountOf(VxWordTagger(training, parameters).validationMetrics());
  };
  EXPECT_EQ(validatedTokens({Validation::table(table, "words", "tags")}), otherTokens);
  // Sentences train under "text" and "labels"; a validation table may bear those names the other way round.
  EXPECT_EQ(validatedTokens({Validation::table(_generateTokenTable(other, "labels", "text"), "labels", "text")}),
            otherTokens);
  EXPECT_EQ(validatedTokens({Validation::tuples(other)}), otherTokens);
  EXPECT_FALSE(VxWordTagger(training).validationMetrics().isValid());
  // Without names the choice looks for 'tokens', which this table, with its 'words' and 'tags',
  // does not have.
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxWordTagger(training, {Validation::table(table)}); }),
            "The validation data cannot be used. Column named 'tokens' is not present in the table.");

  std::optional<ModelParameters> given;
  // A bare table is accepted at once, with a printed notice for each name that is assumed; whether
  // the columns exist matters only when a tagger is trained. The names can therefore still be
  // corrected below.
  EXPECT_EQ(outputOf([&] {
              given.emplace(table);
              return 0;
            }),
            "Provided validation data as a table but no token column name specified, default to use 'tokens'\n"
            "Provided validation data as a table but no label column name specified, default to use 'labels'\n");
  ModelParameters parameters = *given;
  EXPECT_EQ(parameters.tokenColumnValidationData(), "tokens");
  parameters.setTokenColumnValidationData("words");
  parameters.setLabelColumnValidationData("tags");
  EXPECT_EQ(validatedTokens(parameters), otherTokens);

  // Outside a table choice the names are kept apart, and a new choice forgets the token column's.
  parameters.setValidation(Validation::tuples(other));
  EXPECT_THAT(parameters.validationData()->columnNames().toArray(), UnorderedElementsAre("text", "labels"));
  EXPECT_EQ(parameters.tokenColumnValidationData(), std::nullopt);
  // Setting names beside sentences leaves the choice as it was: the payload is still the pairs and
  // not a table.
  parameters.setTokenColumnValidationData("words");
  parameters.setLabelColumnValidationData("tags");
  EXPECT_TRUE(parameters.validation().payload<TokenLabelPairs>());
  // The change of choice drops "words" again but keeps "tags": only the token column's name is
  // forgotten.
  parameters.setValidation(Validation::split());
  EXPECT_EQ(parameters.tokenColumnValidationData(), std::nullopt);
  EXPECT_EQ(parameters.labelColumnValidationData(), "tags");

  // An empty table counts as no validation at all, yet the names given with it can still be read.
  const ModelParameters empty(VxDataTable(), Algorithm::crf(), std::nullopt, "words", "tags");
  EXPECT_TRUE(empty.validation().isNone());
  EXPECT_EQ(empty.validationData()->size(), (VxDataTable::Size{0, 0}));
  EXPECT_EQ(empty.tokenColumnValidationData(), "words");
  EXPECT_EQ(empty.labelColumnValidationData(), "tags");

  // Sentences become a table choice under "text" and "labels".
  const ModelParameters fromPairs(other);
  EXPECT_TRUE(fromPairs.validation().payload<_TokenValidationTable>());
  EXPECT_EQ(fromPairs.tokenColumnValidationData(), "text");
  EXPECT_EQ(fromPairs.labelColumnValidationData(), "labels");
  EXPECT_EQ(validatedTokens(fromPairs), otherTokens);

  // An older system holds the table as it is, and the names apart from it.
  const KBSystemVersionOverride older(KBSystemVersion{10, 14});
  const ModelParameters held(VxDataTable(QuenfoldError::generic("broken")), Algorithm::crf(), std::nullopt, "words",
                             "tags");
  ASSERT_TRUE(held.validationData());
  EXPECT_FALSE(held.validationData()->isValid());
  EXPECT_EQ(held.tokenColumnValidationData(), "words");
}

TEST(WordTagger, SaysWhenTheFaultIsInTheValidationTableUnderItsOwnNames) {
  const VxDataValue two = list({"a", "b"}), twoLabels = list({"O", "O"});
  // Each case holds the tokens, the labels, the name given for the label column and the message.
  // The last case names 'words' for both columns and is refused before any row is looked at,
  // without the usual opening sentence.
  const std::tuple<VxUntypedColumn, VxUntypedColumn, std::string, std::string> cases[] = {
      {listsOf({list({"a", "b"})}), listsOf({list({"O"})}), "tags",
       "The validation data cannot be used. Row 0 has unequal counts of tokens and labels."},
      {listsOf({two, VxDataValue()}), listsOf({twoLabels, twoLabels}), "tags",
       "The validation data cannot be used. The value in row 1 of column 'words' is missing."},
      {listsOf({two, two}), listsOf({twoLabels, list({"O", VxDataValue()})}), "tags",
       "The validation data cannot be used. An element in row 1 of column 'tags' is missing."},
      {VxUntypedColumn{"a b", "a b"}, listsOf({twoLabels, twoLabels}), "tags",
       "The validation data cannot be used. Column 'words' must be of type Sequence, not String."},
      {listsOf({two}), listsOf({twoLabels}), "words",
       "The token and the label columns of the validation table must differ, but both are named 'words'."},
  };
  for (const auto& [tokens, labels, labelColumn, message] : cases) {
    const VxDataTable table{{"words", tokens}, {"tags", labels}};
    // The training sentences are sound and use other column names, so the names in a message can
    // only be those of the validation table.
    EXPECT_EQ(messageOf<QuenfoldError>(
                  [&] { return VxWordTagger(sentences(30, 1), {Validation::table(table, "words", labelColumn)}); }),
              message);
  }
  // A table that carries an error has no columns to look for: its error is the reason.
  const VxDataTable good{{"words", listsOf({two})}, {"tags", listsOf({twoLabels})}};
  const VxDataTable invalid = good[good["wrods"] == "a"];
  EXPECT_EQ(messageOf<QuenfoldError>(
                [&] { return VxWordTagger(sentences(30, 1), {Validation::table(invalid, "words", "tags")}); }),
            "The validation data cannot be used. " + invalid.error()->reason());
}

TEST(WordTagger, EvaluatesTablesOfAnyNamesAndDescribesItself) {
  const VxWordTagger tagger(sentences(30, 1), {Validation::split(), Algorithm::crf(), "en"});
  const VxDataTable table = _generateTokenTable(sentences(5, 2), "words", "tags");
  EXPECT_EQ(tagger.evaluation(table, "words", "tags").taggingError(), 0);
  // Unlike the constructor, evaluation does not throw for an absent column: it returns invalid
  // metrics with an error of -1, no confusion rows and the message as their description.
  const VxWordTaggerMetrics missing = tagger.evaluation(table, "words", "labels");
  EXPECT_FALSE(missing.isValid());
  EXPECT_EQ(missing.taggingError(), -1);
  EXPECT_EQ(missing.debugDescription(), "Label column name 'labels' is not present in the data table. ");
  EXPECT_EQ(missing.confusion().size().rows, 0);
  EXPECT_EQ(tagger.evaluation(TokenLabelPairs{{{"a"}, {"O"}}}).taggingError(), 0);

  EXPECT_EQ(VxWordTagger::defaultParameters().description(),
            "Algorithm Type: Conditional Random Field Model\nLanguage: nil\n");
  // Only the beginning is compared, because the figures after it depend on how the split falls.
  // The language reads "Optional(en)" when given and "nil" when not.
  EXPECT_THAT(tagger.description(),
              StartsWith("WordTagger\n\nParameters\nAlgorithm Type: Conditional Random Field Model\nLanguage: "
                         "Optional(en)\n\nPerformance on Training Data\nNumber of examples: "));
}

}  // namespace
}  // namespace quenfold::test
