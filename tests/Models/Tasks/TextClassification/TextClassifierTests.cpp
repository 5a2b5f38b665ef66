/*
 * Trains text classifiers on small sets of texts and checks their answers, their metrics and the
 * exact wording of their messages. Texts start as files under a temporary folder or as a map from
 * label to texts; both lead to a table with a text and a label column, which is then divided by
 * the chosen validation and trained on. Failures come back in two ways: training throws, while
 * evaluation returns metrics that carry an error, so the tests read the first through messageOf
 * and the second through error(). Printed notices are caught with outputOf and log records with
 * KBLogCapture. Many expected counts rest on topics(n, ...) giving n texts for each of three
 * labels, so that topics(20, 1) makes 60 rows.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include <sys/resource.h>
#include <sys/stat.h>

#include <Kembrik/Log.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>
#include <Kembrik/System.hpp>
#include <Lexora/Model.hpp>

#include <quenfold/Models/Tasks/Gazetteer/VxGazetteer.hpp>
#include <quenfold/Models/Tasks/TextClassification/VxTextClassifier.hpp>
#include <quenfold/Models/Tasks/WordEmbedding/VxWordEmbedding.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/SampleTables.hpp"
#include "Models/SampleTexts.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/WithoutOverride.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using namespace std::string_literals;
using Algorithm = VxTextClassifier::ModelAlgorithmType;
using DataSource = VxTextClassifier::DataSource;
using Embedding = VxTextClassifier::FeatureExtractorType;
using ModelParameters = VxTextClassifier::ModelParameters;
using Validation = ModelParameters::ValidationData;

// Adds up the cells of the confusion table, which gives the number of examples behind the metrics.
// Where there is no sum to take, the count is 0.
std::int64_t exampleCountOf(const VxClassifierMetrics& metrics) {
  return metrics.confusion().column<std::int64_t>("Count").sum().value_or(0);
}

// GoogleTest builds a new fixture object for each test, so each starts with a folder of its own
// and the file names of one test cannot meet those of another.
class TextClassifier : public Test {
 protected:
  TemporaryFolder folder;
};

// One folder holds both texts to keep and files to pass over, and a single read has to sort them
// out. The labels are the names of the subfolders, and a leading dot hides a file but not a label:
// .hidden.txt is left out while .quiet is a label.
TEST_F(TextClassifier, ReadsTheTextFilesOfEachLabelInTheirEncodingsAndSaysWhatItSkips) {
  folder.write("mood/happy/a.txt", "What a day!");
  // UTF-16 in little-endian order behind its byte-order mark, which reads as "hi". The s suffix
  // keeps the zero bytes, at the first of which a plain C string would end.
  folder.write("mood/happy/b.txt",
               "\xFF\xFE"
               "h\0i\0"s);
  folder.write("mood/happy/empty.txt", "");
  folder.write("mood/happy/.hidden.txt", "never read");
  folder.write("mood/happy/notes.xyz", "no type");
  folder.write("mood/happy/photo.png", "not text");
  // A lone 0xE9 is a letter in Latin-1, but in UTF-8 it opens a sequence of three bytes, so the
  // file is malformed there.
  folder.write("mood/happy/latin.txt", "caf\xE9");
  folder.write("mood/.quiet/c.md", "Hush.");

  KBLogCapture log;
  std::string output;
  // The texts and the printed notices come from the same read: the inner call assigns the texts
  // while outputOf collects what is printed.
  const LabeledTexts texts = [&] {
    LabeledTexts read;
    output = outputOf([&] { return read = DataSource::labeledDirectories(folder / "mood").labeledTexts(); });
    return read;
  }();
  // The empty file counts as a text, the empty string, and is not skipped. ElementsAre also fixes
  // the order, of the labels as well as of the texts in each.
  EXPECT_THAT(texts,
              ElementsAre(Pair(".quiet", ElementsAre("Hush.")), Pair("happy", ElementsAre("What a day!", "hi", ""))));
  EXPECT_THAT(output, HasSubstr("Skipped file " + folder / "mood/happy/photo.png" + ".\n"));
  EXPECT_THAT(output, HasSubstr("Skipped malformatted text file " + folder / "mood/happy/latin.txt" + ".\n"));
  // A file of unknown type is passed over without a word in the output, unlike the picture and the
  // malformed text.
  EXPECT_THAT(output, Not(HasSubstr("notes.xyz")));
  EXPECT_THAT(log.records(), Contains(Field(&KBLogRecord::type, KBLogType::info)));

  // A folder with files but no subfolders is one label, named after the folder itself.
  folder.write("flat/one.txt", "only");
  EXPECT_THAT(DataSource::labeledDirectories(folder / "flat").labeledTexts(),
              ElementsAre(Pair("flat", ElementsAre("only"))));

  // This label is added only now because it makes the whole read fail: its one file is malformed,
  // which leaves the label without a text. The read above would have thrown had the file been
  // there.
  folder.write("mood/sad/latin.txt", "\xE9t\xE9");
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return DataSource::labeledDirectories(folder / "mood").labeledTexts(); }),
            "No training data found for label 'sad'.");
  // A folder that does not exist is reported as a KBError, not as a QuenfoldError like the label
  // without texts.
  EXPECT_THAT(messageOf<KBError>([&] { return DataSource::labeledDirectories(folder / "none").labeledTexts(); }),
              HasSubstr("none"));
}

TEST_F(TextClassifier, NamesTheOneLabelOfAFolderOrOfLabelledTexts) {
  folder.write("rooms/kitchen/a.txt", "the kettle sings");
  folder.write("rooms/kitchen/b.txt", "the oven hums");
  // Begins with the quote that closes the label's name, so that both messages can be put together
  // around it.
  const std::string need = "': a text classifier needs at least 2 different labels";
  EXPECT_EQ(
      messageOf<QuenfoldError>([&] { return VxTextClassifier(DataSource::labeledDirectories(folder / "rooms")); }),
      "The folder '" + folder / "rooms" + "' holds the texts of one label only, 'kitchen" + need +
          ", a subfolder each.");
  // The second map names two labels, but "hall" has no texts and so does not count towards the two
  // that are needed.
  for (const LabeledTexts& texts : {LabeledTexts{{"kitchen", {"a", "b"}}}, {{"kitchen", {"a", "b"}}, {"hall", {}}}})
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxTextClassifier(texts); }),
              "The labelled texts are of one label only, 'kitchen" + need + ".");
}

// Zeros are judged twice, and the notice tells which check met them: as bytes where no byte-order
// mark is present, and as the character U+0000 once a marked file is decoded.
TEST_F(TextClassifier, SkipsATextFileThatHoldsAZeroRatherThanCutItThere) {
  const std::string binary = "it holds a zero byte, so it is binary or not UTF-8 text.\n";
  const std::string wideZero = "it holds the character U+0000, so it is binary.\n";
  // Each row is a file name, its bytes and the end of the notice. In marked.txt the bytes decode
  // to "h", U+0000 and "i"; marked32.txt is a big-endian UTF-32 mark followed by U+0000 alone.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"zero.txt", "hello\0world and more words"s, binary},
      {"wide.txt", "h\0e\0l\0l\0o\0"s, binary},  // UTF-16 without a byte-order mark
      {"marked.txt", "\xFF\xFEh\0\0\0i\0"s, wideZero},
      {"marked32.txt", "\x00\x00\xFE\xFF\x00\x00\x00\x00"s, wideZero},
  };
  // The counterpart to the cases: its bytes hold zeros too, but they are the high halves of "o"
  // and "k", so no character is U+0000 and the text is kept.
  folder.write("mood/happy/kept.txt", "\xFF\xFEo\0k\0"s);
  for (const auto& [name, bytes, notice] : cases) folder.write("mood/happy/" + name, bytes);

  LabeledTexts texts;
  const std::string output =
      outputOf([&] { return texts = DataSource::labeledDirectories(folder / "mood").labeledTexts(); });
  // Only the kept file gives a text. A case cut at its zero would show up here as a further
  // element, such as "hello".
  EXPECT_THAT(texts, ElementsAre(Pair("happy", ElementsAre("ok"))));
  for (const auto& [name, bytes, notice] : cases)
    EXPECT_THAT(output, HasSubstr("Skipped text file " + folder / ("mood/happy/" + name) + ": " + notice)) << name;
}

// The first half reads past two files that cannot be used, which costs a notice each; the second
// half makes memory run out, which ends the read with an exception. The readable a.txt keeps the
// label from being empty in the first half.
TEST_F(TextClassifier, SaysWhyItSkipsATextFileOrRunsOutOfMemoryReadingOne) {
  folder.write("mood/happy/a.txt", "What a day!");
  const std::string locked = folder.write("mood/happy/locked.txt", "Private.");
  // The permissions are taken away after the text is written, as the file could not be opened for
  // writing afterwards.
  chmod(locked.c_str(), 0);
  // A sparse file, which takes no room on the disk.
  const std::string huge = folder.write("mood/happy/huge.txt", "");
  // 3 << 30 bytes are 3072 MiB, the number in the notice below. The 64-bit type is needed because
  // the value does not fit a 32-bit int.
  std::filesystem::resize_file(huge, std::uint64_t{3} << 30);
  std::string output;
  // A process that may override permissions, such as one run by root, would open the locked file
  // all the same, and the notice would not appear.
  withoutOverridingPermissions(
      [&] { output = outputOf([&] { return DataSource::labeledDirectories(folder / "mood").labeledTexts(); }); });
  EXPECT_THAT(output, HasSubstr("Skipped text file " + locked + ", which cannot be read: Permission denied.\n"));
  EXPECT_THAT(output, HasSubstr("Skipped text file " + huge +
                                ": it holds 3072 MiB, more than the 256 MiB that a text to train on may hold.\n"));

  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  // Within the bound, but beyond what the address space leaves.
  std::filesystem::resize_file(huge, std::uint64_t{200} << 20);
  // Declared outside the block so that the shortage object is gone before the strings are
  // compared, which allocates memory itself.
  std::string message;
  {
    // 64 << 20 bytes are 64 MiB, well short of the 200 MiB that the file now holds.
    const ShortOfMemory shortage(rlim_t{64} << 20);
    message = messageOf<QuenfoldError>([&] { return DataSource::labeledDirectories(folder / "mood").labeledTexts(); });
  }
  EXPECT_EQ(message, "Memory ran out while reading the text file " + huge + ".");
}

// The label "c" has no texts and so adds no row: two texts of "a" and one of "b" make 3 rows by 2
// columns.
TEST_F(TextClassifier, BuildsTablesOfShuffledTextsTheSameWayForTheSameGenerator) {
  const LabeledTexts texts{{"a", {"x", "y"}}, {"b", {"z"}}, {"c", {}}};
  const VxDataTable table = generateTextTable(texts);
  EXPECT_EQ(table.size(), (VxDataTable::Size{3, 2}));
  // The rows come shuffled, so they are gathered in a sorted container and compared without regard
  // to their order. A multiset would also show a row that came twice.
  std::multiset<std::pair<std::string, std::string>> rows;
  for (std::int64_t row = 0; row < 3; ++row)
    rows.emplace(table.column<std::string>("text")[row], table.column<std::string>("label")[row]);
  EXPECT_THAT(rows, ElementsAre(Pair("x", "a"), Pair("y", "a"), Pair("z", "b")));
  // Without a generator of its own, a second call has to shuffle in the same order as the first.
  EXPECT_EQ(generateTextTable(texts).column<std::string>("text").toArray(),
            table.column<std::string>("text").toArray());

  LabeledTexts many{{"n", {}}};
  // Fifty distinct texts have so many orders that two different seeds can hardly give the same
  // one; with a handful of rows they well might.
  for (int text = 0; text < 50; ++text) many["n"].push_back(std::to_string(text));
  MersenneTwisterGenerator first(1), second(2);
  EXPECT_NE(generateTextTable(many, "t", "l", first).column<std::string>("t").toArray(),
            generateTextTable(many, "t", "l", second).column<std::string>("t").toArray());
  EXPECT_EQ(generateTextTable({}).size().rows, 0);
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return generateTextTable(texts, "same", "same"); }), HasSubstr("'same'"));
}

// Each case pairs a training run that must fail with its exact message. Some cases have more than
// one fault, so the table also fixes which is reported first.
TEST_F(TextClassifier, RefusesTablesAndParametersItCannotTrainOn) {
  const VxDataTable good{{"text", VxUntypedColumn(std::vector<std::string>{"a", "b", "c", "d"})},
                         {"label", VxUntypedColumn(std::vector<std::string>{"x", "y", "x", "y"})}};
  // Copies, so that each spoils one column while the good table stays fit for the other cases.
  VxDataTable numbered = good, gap = good;
  numbered["label"] = VxUntypedColumn{1, 2, 3, 4};
  gap["text"] = VxUntypedColumn{"a", "b", "c", VxDataValue()};
  const auto train = [](const VxDataTable& table, const ModelParameters& parameters = {}) {
    // The capture copies the table and the parameters because the closure runs later, in the loop.
    // By then the temporaries bound to these references, such as the default parameters, are gone,
    // and a capture by reference would dangle.
    return [=] { return VxTextClassifier(table, "text", "label", parameters); };
  };
  const auto custom = [](const std::string& location, std::optional<std::int64_t> revision = 1) {
    // A string that cannot be read as a URL is taken as a path instead, so the one helper serves
    // both the web address and the plain paths below.
    const URL url = URL::fromString(location).value_or(URL(location));
    return ModelParameters(Validation::split(), Algorithm::transferLearning(Embedding::customEmbedding(url), revision));
  };
  // The column "txet" does not exist, so filtering by it gives a table that carries an error
  // rather than rows. Its reason is expected after the message on the absent text column, which is
  // why that message ends in a space.
  const VxDataTable invalid = good[good["txet"] == "a"];
  // The case of words.DAT has revision 0 as well, yet the message is about the file type: the type
  // is judged before the revision, and is quoted in the letters it was given in.
  const std::pair<std::function<VxTextClassifier()>, std::string> cases[] = {
      {train(good[{"label"}]), "Text column name 'text' is not present in the data table. "},
      {train(invalid), "Text column name 'text' is not present in the data table. " + invalid.error()->reason()},
      {train(good[{"text"}]), "Label column name 'label' is not present in the data table. "},
      {train(numbered), "Label at row #'0' is not a string."},
      {train(gap), "Text at row #'3' is not a string."},
      {train(good, {Validation::split(), Algorithm::crf(0)}), "Revision 0 is not supported. Please try revision 1."},
      {train(good, {Validation::split(), Algorithm::maxEnt(2)}), "Revision 2 is not supported. Please try revision 1."},
      {train(good, custom("https://example.org/words.dat")), "URL Parameter has to be a valid file URL."},
      {train(good, custom("/words.bin")), "An unsupported custom text embedding file of type 'bin' was provided.\n"},
      {train(good, custom("/words.DAT", 0)), "An unsupported custom text embedding file of type 'DAT' was provided.\n"},
      {[=] { return VxTextClassifier(good, "text", "text"); },
       "The text and the label columns must differ, but both are named 'text'."},
  };
  for (const auto& [action, message] : cases) {
    KBLogCapture log;
    EXPECT_EQ(messageOf<QuenfoldError>(action), message);
  }
  // The printed line and the exception word the same fault differently, #3 against #'3', so each
  // is checked on its own.
  const std::string printed = outputOf([&] { return messageOf(train(gap)); });
  EXPECT_EQ(printed, "Text at row #3 is not a string.\n");
  EXPECT_THAT(outputOf([&] { return messageOf(train(good, custom(folder / "missing.dat"))); }),
              HasSubstr("A URL to a dat file was provided.\n\n"));

  // A model of another kind is named by the file that was given, not by its compiled copy.
  const std::string places = folder / "places.vxmodel";
  VxGazetteer(VxGazetteer::Dictionary{{"city", {"Paris"}}}).write(URL(places));
  EXPECT_EQ(messageOf<QuenfoldError>(train(good, custom(places))),
            "The model '" + places + "' is of the kind 'gazetteer', not a word embedding.");
  // So is one that knows none of the words.
  const std::string strangers = folder / "strangers.vxmodel";
  // The training texts are "a" to "d", so a vector for "zebra" alone matches none of them.
  VxWordEmbedding({{"zebra", {1.0, 0.5}}}).write(URL(strangers));
  EXPECT_EQ(messageOf<QuenfoldError>(train(good, custom(strangers))),
            "The embedding '" + strangers + "' has no vector for any word of the training texts.");
}

// Trains one classifier for each algorithm and puts the same texts to it one by one, as a list, as
// a column and after a round trip through a file. The labels must agree on each of these roads.
TEST_F(TextClassifier, EveryAlgorithmAnswersAlikeOnEveryRoadAndKeepsWhatItNeeds) {
  // "the" lies equally along all three axes, so it speaks for no topic. The words of the first
  // three topics point along an axis of their own: those of topic 1, for example, get {0.1, 1.0,
  // 0.0}.
  std::map<std::string, std::vector<double>> vectors{{"the", {0.3, 0.3, 0.3}}};
  for (std::size_t topic = 0; topic < topicWords.size(); ++topic)
    for (const std::string& word : topicWords[topic])
      vectors[word] = {topic == 0 ? 1.0 : 0.1, topic == 1 ? 1.0 : 0.0, topic == 2 ? 1.0 : 0.0};
  const VxWordEmbedding words(vectors);
  words.write(URL(folder / "words.vxmodel"));

  const LabeledTexts training = topics(40, 1), unseen = topics(10, 2);
  const VxDataTable unseenTable = generateTextTable(unseen);
  const std::vector<std::string> texts = unseenTable.column<std::string>("text").toArray();
  for (const Algorithm& algorithm :
       {Algorithm::maxEnt(), Algorithm::crf(std::nullopt), Algorithm::transferLearning(Embedding::staticEmbedding()),
        Algorithm::transferLearning(Embedding::dynamicEmbedding()),
        Algorithm::transferLearning(Embedding::customEmbedding(URL(folder / "words.vxmodel")))}) {
    const VxTextClassifier classifier(training, {Validation::none(), algorithm});
    const std::string name = algorithm.description();
    // The lower bound matters because metrics that carry an error answer -1, which would pass the
    // upper bound unnoticed.
    EXPECT_GE(classifier.evaluation(unseen).classificationError(), 0) << name;
    EXPECT_LE(classifier.evaluation(unseen).classificationError(), 0.05) << name;

    const std::vector<std::string> labels = classifier.predictions(texts);
    ASSERT_EQ(labels.size(), texts.size()) << name;
    for (std::size_t row = 0; row < texts.size(); ++row)
      EXPECT_EQ(classifier.prediction(texts[row]), labels[row]) << name;
    EXPECT_EQ(classifier.predictions(VxDataColumn<std::string>(texts)).toArray(), labels) << name;
    // An empty text has to get an answer too, the same one alone as in a list.
    EXPECT_EQ(classifier.prediction(""), classifier.predictions(std::vector<std::string>{""}).front()) << name;

    // The embedding's file is deleted once its classifier is trained and before the model is
    // written, so the saved model has to bring the vectors along. No later algorithm needs the
    // file, as the custom embedding is the last in the list.
    if (algorithm.featureExtractor() && algorithm.featureExtractor()->customFile())
      std::filesystem::remove(folder / "words.vxmodel");
    std::vector<Sample> samples;
    for (std::size_t row = 0; row < 5; ++row) samples.push_back({{{"text", texts[row]}}, labels[row]});
    const VxModel reloaded = expectSameModelFromFile(classifier, samples);
    // The reloaded model also has to answer alike when it is used through Lexora.
    EXPECT_EQ(LXModel::modelWithVxModel(reloaded).predictedLabelForString(texts[0]), labels[0]);
  }
}

// Evaluation does not throw on bad input as training does. It returns metrics that hold the error
// and give -1 as the classification error.
TEST_F(TextClassifier, EvaluatesOnTablesOfAnyNamesAndCarriesWhatGoesWrong) {
  const VxTextClassifier classifier(topics(20, 1));
  EXPECT_TRUE(classifier.validationMetrics().isValid());
  // The default split only moves rows from training to validation, so the two counts together give
  // back the 3 x 20 texts.
  EXPECT_EQ(exampleCountOf(classifier.validationMetrics()) + exampleCountOf(classifier.trainingMetrics()), 60);

  VxDataTable renamed = generateTextTable(topics(5, 2), "sentence", "sentiment");
  const VxClassifierMetrics metrics = classifier.evaluation(renamed, "sentence", "sentiment");
  EXPECT_EQ(exampleCountOf(metrics), 15);
  // Evaluating under other column names must leave the caller's table as it was.
  EXPECT_THAT(renamed.columnNames().toArray(), ElementsAre("sentence", "sentiment"));

  const VxClassifierMetrics missing = classifier.evaluation(renamed, "body", "sentiment");
  EXPECT_EQ(missing.error()->reason(), "Text column name 'body' is not present in the data table. ");
  EXPECT_EQ(missing.classificationError(), -1);
  const VxDataTable invalid = renamed[renamed["body"] == "a"];
  EXPECT_EQ(classifier.evaluation(invalid, "sentence", "sentiment").error()->reason(),
            "Text column name 'sentence' is not present in the data table. " + invalid.error()->reason());
  // A source that cannot be read gives a general message and code 2, without the reason the read
  // itself failed for.
  const VxClassifierMetrics unreadable = classifier.evaluation(DataSource::labeledDirectories(folder / "none"));
  EXPECT_EQ(unreadable.error()->reason(), "Could not extract text from the given data source.");
  EXPECT_EQ(unreadable.error()->errorCode(), 2);
}

TEST_F(TextClassifier, SaysWhenASplitLeavesNoRowsToTrainOn) {
  const VxDataTable table = generateTextTable(topics(10, 1));
  // 0.99 of 30 rows is 29.7, which still comes to all 30, so this ratio fails just as 1.0 does.
  // The message gives the ratio as it was set.
  for (const auto& [ratio, text] : {std::pair{1.0, "1.0"}, {0.99, "0.99"}})
    EXPECT_EQ(
        messageOf<QuenfoldError>([&] {
          return VxTextClassifier(table, "text", "label",
                                  ModelParameters(Validation::split(VxSplitStrategy::fixed(ratio))));
        }),
        "A validation split with the ratio "s + text + " holds out all 30 rows, which leaves no rows to train on.");
}

// The three topics and "music" make four classes. Were the "music" text held out, training would
// know only three, so four classes show that it was kept back.
TEST_F(TextClassifier, ASplitKeepsATextOfEachLabelToTrainOn) {
  const VxDataTable texts = generateTextTable(topics(20, 1));
  std::vector<VxSplitStrategy> strategies{VxSplitStrategy::automatic()};
  for (std::int64_t seed = 1; seed <= 6; ++seed) strategies.push_back(VxSplitStrategy::fixed(0.5, seed));
  for (const VxSplitStrategy& strategy : strategies) {
    const VxDataTable table = withCellHeldOutBy(texts, strategy, "label", "music");
    // A new capture for each strategy, so that the record naming the class must come from this
    // very training run and not from an earlier one.
    const KBLogCapture log;
    const VxTextClassifier classifier(table, "text", "label", ModelParameters(Validation::split(strategy)));
    EXPECT_THAT(classifier.trainingMetrics().description(), HasSubstr("Number of classes: 4\n"))
        << "seed " << strategy.seed().value_or(1);
    EXPECT_THAT(log.records(), Contains(Field(&KBLogRecord::text, HasSubstr("class 'music'"))));
  }
  // Older systems leave the automatic split to the core, which draws the same rows and keeps one too.
  const KBSystemVersionOverride older(KBSystemVersion{10, 14});
  const VxDataTable table = withCellHeldOutBy(texts, VxSplitStrategy::automatic(), "label", "music");
  const VxTextClassifier classifier(table, "text", "label");
  EXPECT_THAT(classifier.trainingMetrics().description(), HasSubstr("Number of classes: 4\n"));
  EXPECT_EQ(exampleCountOf(classifier.validationMetrics()), 5);
}

TEST_F(TextClassifier, ValidatesOnWhatItIsGivenUnderTheTrainingTablesNames) {
  const LabeledTexts training = topics(10, 1), other = topics(4, 3);
  const VxDataTable table = generateTextTable(other, "body", "topic");
  // Trains anew for each choice and returns only how many examples it was validated on: 12 for the
  // 3 x 4 other texts, or 15 for half of the 30 training texts.
  const auto validationCount = [&](const ModelParameters& parameters) {
    return exampleCountOf(VxTextClassifier(training, parameters).validationMetrics());
  };
  EXPECT_EQ(validationCount({Validation::table(table, "body", "topic")}), 12);
  // The names are crossed here: the texts are under "label" and the labels under "text". Renaming
  // one column after the other would run into a name still in use.
  EXPECT_EQ(validationCount({Validation::table(generateTextTable(other, "label", "text"), "label", "text")}), 12);
  EXPECT_EQ(validationCount({Validation::dictionary(other)}), 12);
  EXPECT_EQ(validationCount({Validation::split(VxSplitStrategy::fixed(0.5, 3))}), 15);
  // With 30 texts the default parameters give no validation metrics, while the 60 of the
  // evaluation test above do.
  EXPECT_FALSE(VxTextClassifier(training).validationMetrics().isValid());
  {
    // Older systems validate on the table as it is, without renaming its columns.
    const KBSystemVersionOverride older(KBSystemVersion{10, 14});
    // Works on an older system only because this table already has the training names; the table
    // with "body" and "topic" is refused below.
    EXPECT_EQ(validationCount({Validation::table(generateTextTable(other))}), 12);
    EXPECT_EQ(validationCount({Validation::dictionary(other)}), 12);
    EXPECT_EQ(messageOf<std::exception>(
                  [&] { return VxTextClassifier(training, {Validation::table(table, "body", "topic")}); }),
              "The validation data provided must contain label.");
  }
  // Runs after the override's block has ended. No column names are given, so "text" is looked for
  // and not found beside "body" and "topic".
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxTextClassifier(training, {Validation::table(table)}); }),
            "The validation data cannot be used. Column named 'text' is not present in the table.");
}

// The training table calls its columns "text" and "label", but a fault in the validation table has
// to be told under the names its owner knows, "body" and "topic".
TEST_F(TextClassifier, SaysWhenTheFaultIsInTheValidationTableUnderItsOwnNames) {
  const VxDataTable good = generateTextTable(topics(4, 3), "body", "topic");
  // Replaces one column in a copy, so that the cases do not affect one another.
  const auto with = [&](const std::string& name, const VxUntypedColumn& column) {
    VxDataTable table = good;
    table[name] = column;
    return table;
  };
  const auto missingAt = [&](const std::string& name, std::size_t row) {
    std::vector<VxDataValue> cells = good[name].toArray();
    cells[row] = VxDataValue();
    return VxUntypedColumn(cells);
  };
  // Twelve cells, to match the 3 x 4 rows of the table whose column they replace.
  const VxUntypedColumn numbers(std::vector<std::int64_t>(12, 7));
  const VxDataTable invalid = good[good["subject"] == "a"];
  const std::tuple<VxDataTable, std::string, std::string> cases[] = {
      {with("body", missingAt("body", 1)), "topic",
       "The validation data cannot be used. The value in row 1 of column 'body' is missing."},
      {with("topic", missingAt("topic", 2)), "topic",
       "The validation data cannot be used. The value in row 2 of column 'topic' is missing."},
      {with("body", numbers), "topic",
       "The validation data cannot be used. Column 'body' must be of type String, not Int."},
      {with("topic", numbers), "topic",
       "The validation data cannot be used. Column 'topic' must be of type String, not Int."},
      {good, "body", "The text and the label columns of the validation table must differ, but both are named 'body'."},
      {good[{"topic"}], "topic",
       "The validation data cannot be used. Column named 'body' is not present in the table."},
      {invalid, "topic", "The validation data cannot be used. " + invalid.error()->reason()},
  };
  // The text column is "body" throughout; only the label column varies, so that one case can give
  // the same name twice.
  for (const auto& [table, labelColumn, message] : cases) {
    EXPECT_EQ(messageOf<QuenfoldError>(
                  [&] { return VxTextClassifier(topics(10, 1), {Validation::table(table, "body", labelColumn)}); }),
              message);
  }
}

TEST_F(TextClassifier, KeepsTheNamesOfAValidationTableInTheChoiceOrApartFromIt) {
  const LabeledTexts other = topics(4, 3);
  const VxDataTable table = generateTextTable(other, "body", "topic");
  const auto namesOf = [](const ModelParameters& parameters) {
    return std::pair(parameters.textColumnValidationData(), parameters.labelColumnValidationData());
  };
  // Builds parameters from whatever arguments it is given and returns them with what was printed
  // meanwhile. The optional is there because the object comes into being only inside the captured
  // call.
  const auto made = [](auto&&... arguments) {
    std::optional<ModelParameters> parameters;
    const std::string printed = outputOf([&] {
      parameters.emplace(arguments...);
      return 0;
    });
    return std::pair(*parameters, printed);
  };
  const std::string textLine =
      "Provided validation data as a table but no text column name specified, default to use 'text'\n";
  const std::string labelLine =
      "Provided validation data as a table but no label column name specified, default to use 'label'\n";
  const Algorithm maxEnt = Algorithm::maxEnt();
  using Names = std::pair<std::optional<std::string>, std::optional<std::string>>;

  // The third argument is the language, left open here. The text column is named and the label
  // column is not, so one notice is printed and "label" stands in.
  auto [parameters, printed] = made(std::optional(table), maxEnt, std::nullopt, "body");
  EXPECT_EQ(printed, labelLine);
  EXPECT_EQ(namesOf(parameters), Names("body", "label"));
  parameters.setLabelColumnValidationData("topic");
  EXPECT_EQ(exampleCountOf(VxTextClassifier(topics(10, 1), parameters).validationMetrics()), 12);
  // Clearing a name within a table choice brings back its default, "text", and leaves the label
  // column's name alone.
  parameters.setTextColumnValidationData(std::nullopt);
  EXPECT_EQ(namesOf(parameters), Names("text", "topic"));
  // The names are kept beside the table: setting them has not renamed its columns.
  EXPECT_THAT(parameters.validationData()->columnNames().toArray(), ElementsAre("body", "topic"));

  // Outside a table choice the names are kept apart, and a new choice forgets the text column's.
  parameters.setValidationData(std::nullopt);
  // Taking the validation table away leads back to a split, for which there is no table to return.
  EXPECT_EQ(parameters.validationData(), std::nullopt);
  EXPECT_NE(parameters.validation().payload<VxSplitStrategy>(), nullptr);
  parameters.setTextColumnValidationData("a");
  parameters.setLabelColumnValidationData("b");
  parameters.setValidation(Validation::none());
  EXPECT_EQ(namesOf(parameters), Names(std::nullopt, "b"));

  // A table without rows, or an invalid one, stands for no validation and keeps the names given.
  for (const VxDataTable& unusable : {VxDataTable(), VxDataTable(QuenfoldError::generic("broken"))}) {
    const auto [none, said] = made(std::optional(unusable));
    EXPECT_EQ(said, textLine + labelLine);
    EXPECT_TRUE(none.validation().isNone());
    // No validation answers with an empty table, whereas a split answers with none at all.
    EXPECT_EQ(none.validationData()->size(), (VxDataTable::Size{0, 0}));
    EXPECT_EQ(namesOf(made(std::optional(unusable), maxEnt, std::nullopt, "a", "b").first), Names("a", "b"));
  }
  const auto [nothing, silent] = made(std::optional<VxDataTable>());
  // An absent table is no table without names: nothing is printed, and the choice is a split.
  EXPECT_EQ(silent, "");
  EXPECT_NE(nothing.validation().payload<VxSplitStrategy>(), nullptr);

  // Texts become a table choice under "text" and "label"; an empty map, no validation under those names.
  const ModelParameters fromTexts(other);
  EXPECT_NE(fromTexts.validation().payload<_TextValidationTable>(), nullptr);
  EXPECT_EQ(namesOf(fromTexts), Names("text", "label"));
  EXPECT_EQ(fromTexts.validationData()->size().rows, 12);
  const ModelParameters fromNoTexts{LabeledTexts()};
  EXPECT_TRUE(fromNoTexts.validation().isNone());
  EXPECT_EQ(namesOf(fromNoTexts), Names("text", "label"));
  // A folder that cannot be read does not throw here. The choice falls back to a split, yet the
  // default names are set.
  const ModelParameters fromNoFolder(DataSource::labeledDirectories(folder / "none"));
  EXPECT_NE(fromNoFolder.validation().payload<VxSplitStrategy>(), nullptr);
  EXPECT_EQ(namesOf(fromNoFolder), Names("text", "label"));

  // An older system holds the table as it is, and the names apart from it.
  const KBSystemVersionOverride older(KBSystemVersion{10, 14});
  // The notice about the label column is printed here as well, but the default is not stored, so
  // the name stays empty. The broken table is held too, instead of being turned into no
  // validation.
  const auto [held, heldSaid] =
      made(std::optional(VxDataTable(QuenfoldError::generic("broken"))), maxEnt, std::nullopt, "body");
  EXPECT_EQ(heldSaid, labelLine);
  // Stops the test if no table is held, as the next line looks into it.
  ASSERT_TRUE(held.validationData());
  EXPECT_FALSE(held.validationData()->isValid());
  EXPECT_EQ(namesOf(held), Names("body", std::nullopt));
}

TEST_F(TextClassifier, SplitsAFolderByLabelTheSameWayForTheSameSeed) {
  for (const std::string label : {"pos", "neg"})
    for (int file = 0; file < 10; ++file)
      folder.write("reviews/" + label + "/" + std::to_string(file) + ".txt", label + std::to_string(file));
  const DataSource source = DataSource::labeledDirectories(folder / "reviews");
  const VxDataTable parts = source.stratifiedSplit({0.8, 0.2}, 7, "sentiment", "review");
  EXPECT_THAT(parts.columnNames().toArray(), UnorderedElementsAre("review", "sentiment", "partition"));
  const std::vector<std::int64_t> partition = parts.column<std::int64_t>("partition").toArray();
  // A share of 0.2 takes 2 of the 10 files of each label, which makes 4 rows in partition 1.
  EXPECT_EQ(std::ranges::count(partition, 1), 4);
  EXPECT_EQ(source.stratifiedSplit({0.8, 0.2}, 7, "sentiment", "review").column<std::int64_t>("partition").toArray(),
            partition);
  // Equal halves leave far more ways to divide ten files than 0.8 and 0.2 do, which makes it
  // unlikely that two seeds agree by chance.
  EXPECT_NE(source.stratifiedSplit({0.5, 0.5}, 8).column<std::int64_t>("partition").toArray(),
            source.stratifiedSplit({0.5, 0.5}, 9).column<std::int64_t>("partition").toArray());
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return source.stratifiedSplit({0.8, 0.2}, -1); }), HasSubstr("seed"));
}

// Descriptions can be had without training: revision 2 of the first algorithm is refused when a
// classifier is trained, but it is described like any other.
TEST_F(TextClassifier, DescribesItsAlgorithmsParametersAndMetrics) {
  const std::pair<Algorithm, std::string> algorithms[] = {
      {Algorithm::maxEnt(2), "Max Ent Model"},
      {Algorithm::crf(), "Conditional Random Field Model"},
      {Algorithm::transferLearning(Embedding::staticEmbedding()), "Static Text Embedding Model"},
      {Algorithm::transferLearning(Embedding::dynamicEmbedding()), "Dynamic Text Embedding Model"},
      {Algorithm::transferLearning(Embedding::customEmbedding(URL("/tmp/emb.vxmodel"))),
       "Custom Text Embedding at '/tmp/emb.vxmodel' Model"},
  };
  for (const auto& [algorithm, text] : algorithms) EXPECT_EQ(algorithm.description(), text);
  EXPECT_EQ(VxTextClassifier::defaultParameters().description(), "Algorithm Type: Max Ent Model\nLanguage: nil\n");
  EXPECT_EQ(ModelParameters(Validation::split(), Algorithm::maxEnt(), "tr").description(),
            "Algorithm Type: Max Ent Model\nLanguage: Optional(tr)\n");

  // Without validation all 3 x 5 texts are trained on, hence the 15 examples, and the description
  // has no section on validation.
  const VxTextClassifier classifier(topics(5, 1), {Validation::none()});
  EXPECT_THAT(classifier.description(),
              StartsWith("TextClassifier\n\nParameters\nAlgorithm Type: Max Ent Model\nLanguage: nil\n\nPerformance on "
                         "Training Data\nNumber of examples: 15\n"));
  EXPECT_THAT(classifier.description(), Not(HasSubstr("Validation")));
  EXPECT_THAT(classifier.debugDescription(), StartsWith("TextClassifier\n----------------------------------\n"));
}

}  // namespace
}  // namespace quenfold::test
