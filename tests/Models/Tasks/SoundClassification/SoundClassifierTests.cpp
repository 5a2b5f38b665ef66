/*
 * Checks a sound classifier trained on short hums and hisses that the tests generate: learning,
 * validation, feature extraction, metadata, and the treatment of damaged, silent, short or odd
 * files. A fixture writes the sounds to a temporary folder, from which they reach the classifier
 * as a data source or as a map of labels to files. Many expected counts rest on a window of 975
 * ms, 15600 samples at 16 kHz, moved by a step that the overlap factor sets. An unusable file in a
 * folder is skipped with a printed notice, whereas one passed directly for training or prediction
 * makes the call throw.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <Kembrik/Log.hpp>
#include <Medarix/AudioFile.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include <quenfold/Models/Tasks/SoundClassification/VxSoundClassifier.hpp>
#include <quenfold/Models/Tasks/SoundClassification/_AudioUtilities.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/Tasks/SoundClassification/FeatureTable.hpp"
#include "Models/Tasks/SoundClassification/Voting.hpp"
#include "Support/Fifo.hpp"
#include "Support/Outcomes.hpp"
#include "Support/SoundFiles.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using DataSource = VxSoundClassifier::DataSource;
using ModelParameters = VxSoundClassifier::ModelParameters;
using Validation = ModelParameters::ValidationData;

// Examples are windows, not files, so the counts compared with this sum depend on the overlap
// factor. If there is nothing to add up, the result is 0.
std::int64_t exampleCountOf(const VxClassifierMetrics& metrics) {
  return metrics.confusion().column<std::int64_t>("Count").sum().value_or(0);
}

std::vector<std::string> logTextsOf(const KBLogCapture& log, const std::string& category) {
  std::vector<std::string> texts;
  for (const KBLogRecord& record : log.records())
    if (record.category == category) texts.push_back(record.text);
  return texts;
}

// GoogleTest makes a new fixture object for each test, so each has a folder of its own and names
// such as "train" cannot clash between tests.
class SoundClassifier : public Test {
 protected:
  /// Writes `count` hums and as many hisses, 1.5 s each, at several rates and channel counts, into subfolders of
  /// `name`.
  DataSource recorded(const std::string& name, int count) {
    for (const std::string label : {"hiss", "hum"}) {
      std::filesystem::create_directories(folder / (name + "/" + label));
      for (int index = 0; index < count; ++index) {
        // Even numbers get 16000 Hz and odd ones 22050 Hz; rate * 3 / 2 is 1.5 s at either, 24000
        // or 33075 frames.
        const int rate = index % 2 == 0 ? 16000 : 22050;
        std::vector<float> sound =
            label == "hum" ? tone(140 + 20 * index, rate * 3 / 2, rate) : noise(rate * 3 / 2, 100 * count + index);
        write(name + "/" + label + "/" + std::to_string(index) + (index % 3 == 2 ? ".flac" : ".wav"), sound, rate);
      }
    }
    // The source looks at the folder when it is used, not when it is made, so tests can add files
    // afterwards and have them seen.
    return DataSource::labeledDirectories(folder / name);
  }

  std::string write(const std::string& name, const std::vector<float>& samples, int rate, int channels = 1) const {
    std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
    return writeSound(folder / name, samples, rate, channels);
  }

  /// A FLAC file of noise that ends, damaged, halfway.
  std::string cutShort(const std::string& name) const {
    const std::string path = write(name, noise(16000 * 4, 5), 16000);
    // The start of the file stays intact, so the damage shows only once decoding reaches the point
    // where the data ends.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    return path;
  }

  TemporaryFolder folder;
};

TEST_F(SoundClassifier, LearnsFromAFolderAndAnswersAlikeOnEveryRoad) {
  const VxSoundClassifier classifier(recorded("train", 4));
  const LabeledFiles unseen = recorded("test", 2).labeledSounds();
  EXPECT_EQ(classifier.trainingMetrics().classificationError(), 0);
  // With the default overlap of 0.5, windows start 7800 samples apart. A sound of 1.5 s has 24000
  // samples at 16 kHz, so windows fit at 0 and 7800, the latter ending at 23400, while a third
  // would need 31200.
  EXPECT_EQ(exampleCountOf(classifier.trainingMetrics()), 8 * 2);  // two windows a file
  EXPECT_FALSE(classifier.validationMetrics().isValid());          // too few windows for a split
  const VxClassifierMetrics evaluation = classifier.evaluation(unseen);
  EXPECT_EQ(evaluation.classificationError(), 0);
  EXPECT_EQ(exampleCountOf(evaluation), 4 * 2);
  EXPECT_THAT(classifier.description(), StartsWith("SoundClassifier\n\nParameters\nMax Iterations: 25\n\nPerf"));

  const std::vector<URL> files{unseen.at("hum")[0], unseen.at("hiss")[1], unseen.at("hum")[1]};
  EXPECT_THAT(classifier.predictions(files), ElementsAre("hum", "hiss", "hum"));
  EXPECT_THAT(classifier.predictions({}), IsEmpty());

  // The model itself answers per window from a row of features, so the comparison with the model
  // file runs on such rows and not on sounds. The overlap is the default that the classifier was
  // trained with.
  const VxDataTable table = generateTable(unseen, 0.5);
  const VxUntypedColumn predicted = classifier._model()->predictions(table, {"features"});
  std::vector<Sample> samples;
  for (std::int64_t row = 0; row < predicted.count(); ++row)
    samples.push_back({{{"features", table["features"][row].multiArrayValue()->vxMultiArray()}},
                       VxFeatureValue(*predicted[row].stringValue())});
  const VxModel loaded = expectSameModelFromFile(classifier, samples);
  EXPECT_EQ(loaded.kind(), "sound_classifier");
}

TEST_F(SoundClassifier, RefusesAnOverlapFactorOutOfRangeOrNotANumber) {
  const LabeledFiles sounds = recorded("train", 2).labeledSounds();
  struct Case {
    double overlap;
    const char* shown;
  };
  // At 1.0 the windows would not advance at all. NaN needs a case of its own because ordering
  // comparisons with it are false, so a check for values below 0 or from 1 upwards would let it
  // through.
  for (const auto& [overlap, shown] : {Case{-0.1, "-0.1"}, {1.0, "1.0"}, {1.5, "1.5"}, {std::nan(""), "nan"}}) {
    const std::string message = "Overlap factor needs to be >= 0.0 and < 1.0. Provided " + std::string(shown) + ".";
    std::string reason;
    // The message is both printed, with a line break, and thrown. outputOf returns the printed
    // text, so the thrown one leaves the lambda through `reason`.
    EXPECT_EQ(outputOf([&] {
                reason =
                    messageOf<QuenfoldError>([&] { return VxSoundClassifier(sounds, {.overlapFactor = overlap}); });
                return 0;
              }),
              message + "\n");
    EXPECT_EQ(reason, message);
  }
  // Zero is the allowed end of the range. Windows then lie 15600 samples apart, and a second one
  // would end at 31200, past the 24000 that a file has at 16 kHz.
  const VxSoundClassifier sideBySide(sounds, {.overlapFactor = 0.0});
  EXPECT_EQ(exampleCountOf(sideBySide.trainingMetrics()), 4);  // one window a file
}

TEST_F(SoundClassifier, TakesItsValidationFromTheChoiceMade) {
  const LabeledFiles sounds = recorded("train", 2).labeledSounds();
  const LabeledFiles others = recorded("other", 1).labeledSounds();
  struct Case {
    Validation validation;
    bool isValid;
    std::int64_t examples;
  };
  // An empty dictionary counts as no validation instead of failing, and the 8 windows of the four
  // files are too few for the default split. The two files of `others` give 2 * 2 = 4 examples.
  for (const auto& [validation, isValid, examples] : {Case{Validation::split(), false, 0},
                                                      {Validation::none(), false, 0},
                                                      {Validation::dictionary({}), false, 0},
                                                      {Validation::dictionary(others), true, 4}}) {
    const VxSoundClassifier classifier(sounds, {.validation = validation});
    EXPECT_EQ(classifier.validationMetrics().isValid(), isValid);
    if (isValid) {
      EXPECT_EQ(exampleCountOf(classifier.validationMetrics()), examples);
    }
  }
  // A split that holds out every window counts the files that were given.
  EXPECT_EQ(
      messageOf<QuenfoldError>(
          [&] { return VxSoundClassifier(sounds, {.validation = Validation::split(VxSplitStrategy::fixed(1.0, 3))}); }),
      "A validation split with the ratio 1.0 holds out the windows of all 4 files, which leaves none to train on.");
  const std::string damaged = cutShort("bad/hum/cut.flac");
  EXPECT_THAT(messageOf<KBError>([&] {
                return VxSoundClassifier(sounds, {.validation = Validation::dictionary({{"hum", {damaged}}})});
              }),
              HasSubstr(damaged));
}

TEST_F(SoundClassifier, ASplitKeepsAFileOfEachLabelToTrainOn) {
  LabeledFiles sounds = recorded("train", 3).labeledSounds();
  sounds["buzz"] = {URL(write("train/buzz/0.wav", tone(900, 24000, 16000), 16000))};
  std::int64_t kept = 0;
  for (std::int64_t seed = 1; seed <= 6; ++seed) {
    const KBLogCapture log;
    const VxSoundClassifier classifier(sounds, {.validation = Validation::split(VxSplitStrategy::fixed(0.5, seed))});
    EXPECT_THAT(classifier.trainingMetrics().description(), HasSubstr("Number of classes: 3\n")) << "seed " << seed;
    // A right answer for "buzz" shows that its single file was trained on, whichever windows the
    // seed drew for validation.
    EXPECT_EQ(classifier.predictions(sounds.at("buzz")), std::vector<std::string>{"buzz"}) << "seed " << seed;
    // Counts the log records that mention the class. If there were none, the six runs would not
    // show that a split ever had to give the file back to training.
    for (const KBLogRecord& record : log.records()) kept += record.text.find("class 'buzz'") != std::string::npos;
  }
  EXPECT_GT(kept, 0);  // Some of the seeds draw the one file of "buzz".
}

TEST_F(SoundClassifier, ViewsItsValidationAsAnOptionalDictionary) {
  ModelParameters parameters;
  EXPECT_EQ(parameters.maxIterations, 25);
  EXPECT_EQ(parameters.overlapFactor, 0.5);
  EXPECT_EQ(parameters.validationData(), std::nullopt);
  parameters.setValidationData(LabeledFiles());
  EXPECT_TRUE(parameters.validation.isNone());
  EXPECT_EQ(parameters.validationData(), LabeledFiles());
  const LabeledFiles sounds{{"hum", {URL("a.wav")}}};
  parameters.setValidationData(sounds);
  EXPECT_EQ(parameters.validationData(), sounds);
  parameters.setValidationData(std::nullopt);
  // payload gives null unless the validation holds the kind asked for, so this shows that nullopt
  // led back to a split. The source of a missing folder ends as a split as well, without throwing.
  EXPECT_NE(parameters.validation.payload<VxSplitStrategy>(), nullptr);
  EXPECT_NE(Validation::from(DataSource::labeledDirectories(folder / "missing")).payload<VxSplitStrategy>(), nullptr);
  EXPECT_EQ(ModelParameters{.maxIterations = 10}.description(), "Max Iterations: 10\n");
}

TEST_F(SoundClassifier, ExtractsRowsInFileOrderWithAProgressTable) {
  const std::vector<float> hum = tone(200, 15600, 16000);
  LabeledFiles sounds;
  for (int index = 0; index < 9; ++index) {
    std::vector<float> sound = hum;
    // The files last 1, 2 and 3 s in turn, and just their first 15600 samples hold the hum.
    // Without overlap they have 1, 2 and 3 windows, 18 over the nine files, but the later windows
    // are pure zeros, so each file adds one row.
    sound.resize(16000 * (1 + index % 3), 0);  // silence after the first window gives no rows
    sounds[index < 5 ? "a" : "b"].push_back(write(std::to_string(index) + ".wav", sound, 16000));
  }
  const KBLogCapture log;
  VxDataTable table;
  const std::string output = outputOf([&] {
    table = createFeatureDataTable(sounds, 9, 0.0);
    return 0;
  });
  EXPECT_THAT(output, StartsWith("Processing 9 files\nExtracting features for file://"));
  EXPECT_THAT(output, EndsWith(" File 9 of 9\n"));
  ASSERT_EQ(table.size().rows, 9);
  for (std::int64_t row = 0; row < 9; ++row) EXPECT_EQ(table["classLabel"][row], VxDataValue(row < 5 ? "a" : "b"));
  const VxMultiArray first = table["features"][0].multiArrayValue()->vxMultiArray();
  EXPECT_EQ(first.count(), 1637);
  EXPECT_EQ(table["features"][8].multiArrayValue()->vxMultiArray(), first);  // the same hum

  std::vector<std::string> events = logTextsOf(log, "table_printer");
  // Four events open the table, three belong to each file and one closes it: 4 + 27 + 1 = 32.
  ASSERT_EQ(events.size(), 4 + 9 * 3 + 1);
  EXPECT_EQ(events[0], "event: 0");
  EXPECT_EQ(events.back(), "event: 3");
  for (std::size_t row = 0; row < 9; ++row) {
    // The events of a file start at 4 + 3 * row, and the first of them is not compared. For row 2,
    // event 11 holds the running number 3 and event 12 the total of 9.
    EXPECT_EQ(events[4 + 3 * row + 1], "event: 2, column: 1, value: " + std::to_string(row + 1));
    EXPECT_EQ(events[4 + 3 * row + 2], "event: 2, column: 2, value: 9");
  }
}

TEST_F(SoundClassifier, ExtractsNothingFromNoFilesAndRefusesNoLabels) {
  {
    const KBLogCapture log;
    // An empty map is refused before anything is printed or logged. A label with no files is
    // accepted further down: it gives a table without rows and just the opening and closing
    // events, 4 + 1 = 5.
    EXPECT_EQ(outputOf([&] {
                EXPECT_EQ(messageOf<QuenfoldError>([&] { return createFeatureDataTable({}, 0, 0.5); }),
                          "Data table is empty");
                return 0;
              }),
              "");
    EXPECT_THAT(log.records(), IsEmpty());
  }
  const KBLogCapture log;
  VxDataTable table;
  EXPECT_EQ(outputOf([&] {
              table = createFeatureDataTable({{"a", {}}}, 0, 0.5);
              return 0;
            }),
            "Processing 0 files\n");
  EXPECT_EQ(table.size().rows, 0);
  EXPECT_THAT(logTextsOf(log, "table_printer"), SizeIs(5));
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxSoundClassifier(LabeledFiles()); }), "Data table is empty");
}

TEST_F(SoundClassifier, NamesTheFolderAndTheLabelOfSoundsOfOneLabelOnly) {
  // One label per folder, found in three ways: from the name of the subfolder, from the folder
  // itself for files that lie directly in it, and from the file name up to its first dot, which
  // makes "dog.1.wav" a dog.
  for (const std::string name : {"sub/hum/1.wav", "sub/hum/2.wav", "flat/1.wav", "named/dog.1.wav", "named/dog.2.wav"})
    write(name, noise(16000, 1), 16000);
  folder.write("none/notes.txt", "no sound");
  const std::string needsTwo = ", but a sound classifier needs at least 2 labels.";
  struct Case {
    DataSource source;
    std::string message;
  };
  for (const auto& [source, message] :
       {Case{DataSource::labeledDirectories(folder / "sub"), "holds audio files of one label only, 'hum'" + needsTwo},
        {DataSource::labeledDirectories(folder / "flat"), "holds audio files of one label only, 'flat'" + needsTwo},
        {DataSource::labeledFiles(folder / "named"), "holds audio files of one label only, 'dog'" + needsTwo},
        {DataSource::labeledFiles(folder / "none"),
         "holds no audio file with a label, but a sound classifier needs those of at least 2 labels."}})
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxSoundClassifier(source); }),
              "The folder " + source.folder().path() + " " + message);
  EXPECT_EQ(messageOf<QuenfoldError>(
                [&] { return VxSoundClassifier(DataSource::labeledDirectories(folder / "sub").labeledSounds()); }),
            "The training data holds audio files of one label only, 'hum'" + needsTwo);
}

TEST_F(SoundClassifier, ThrowsThePlatformErrorOfAFileThatFailsAtTheStartOrMidway) {
  const std::string good = write("good.wav", noise(16000, 1), 16000);
  const std::string text = folder.write("text.wav", "no sound");
  const std::string damaged = cutShort("cut.flac");
  // The text file fails at the start and the cut one midway. Either stands between two good files,
  // so its error must still reach the caller when the files around it succeed.
  for (const std::string& bad : {text, damaged}) {
    std::string message;
    const std::string output = outputOf([&] {
      message = messageOf<KBError>([&] { return createFeatureDataTable({{"a", {good, bad, good}}}, 3, 0.5); });
      return 0;
    });
    EXPECT_THAT(message, HasSubstr(bad));
    EXPECT_THAT(output, HasSubstr(" File 2 of 3\n"));  // the others were done
  }
  const VxSoundClassifier classifier(recorded("train", 2));
  EXPECT_THAT(messageOf<KBError>([&] { return classifier.predictions({good, damaged}); }), HasSubstr(damaged));
  EXPECT_THAT(messageOf<KBError>([&] { return classifier.predictions({text}); }), HasSubstr(text));
}

TEST_F(SoundClassifier, LetsSilenceNeitherTrainNorVote) {
  const VxSoundClassifier classifier(recorded("train", 2));
  // One second of noise, then four of silence. At the default overlap this makes nine windows,
  // 7800 samples apart; those at 0, 7800 and 15600 still touch the noise, and the six after them
  // are pure zeros. If those voted, they could outnumber the noise.
  std::vector<float> padded = noise(16000, 9);
  padded.resize(16000 * 5, 0);
  const std::string silent = write("silent.wav", std::vector<float>(16000 * 2, 0), 16000);
  EXPECT_THAT(classifier.predictions({write("padded.wav", padded, 16000), silent}), ElementsAre("hiss", ""));
  EXPECT_EQ(generateTable({{"hiss", {silent}}}, 0.5).size().rows, 0);
}

// Gives each label the same confidence, so what a window votes for can depend on nothing but the
// order of its labels.
std::shared_ptr<const ZVResult> windowOf(std::vector<std::string> labels) {
  std::vector<ZVClassification> classes;
  for (const std::string& label : labels) classes.push_back({label, 0.5});
  return std::make_shared<ZVClassificationResult>(ZVTimeRange{}, classes);
}

TEST(MajorityClassification, TakesTheLabelThatReachedTheMostVotesFirst) {
  struct Case {
    std::vector<std::vector<std::string>> windows;
    std::string label;
  };
  // Counted window by window, A, B, B, A lets B reach two votes first; the second A draws level
  // but does not overtake. A window votes for its first label, and one without labels does not
  // vote, so two empty windows and {B, A} give B.
  for (const auto& [windows, label] : {Case{{{"A"}, {"B"}, {"B"}, {"A"}}, "B"},
                                       {{{"A"}, {"B"}}, "A"},
                                       {{{"C", "A"}}, "C"},
                                       {{{}, {}, {"B", "A"}}, "B"},
                                       {{}, ""}}) {
    std::vector<std::shared_ptr<const ZVResult>> results;
    for (const auto& window : windows) results.push_back(windowOf(window));
    EXPECT_EQ(majorityClassification(results), label) << windows.size() << " windows";
  }
}

TEST_F(SoundClassifier, WritesTheSampleRateIntoItsMetadata) {
  const VxSoundClassifier classifier(recorded("train", 2));
  const auto userDefinedOf = [&](const std::optional<VxModelMetadata>& metadata) {
    classifier.write(folder / "out/", metadata);
    return VxModel::modelWithContentsOfURL(folder / "out/SoundClassifier.vxmodel").metadata().userDefined;
  };
  using Pairs = std::map<std::string, std::string>;
  EXPECT_EQ(userDefinedOf(std::nullopt), Pairs());
  EXPECT_EQ(userDefinedOf(VxModelMetadata{}), (Pairs{{"sampleRate", "16000"}}));
  std::optional<Pairs> written;
  EXPECT_THAT(outputOf([&] {
                // Metadata without pairs still gains the sample rate, while passing no metadata
                // adds nothing. Here a wrong rate is replaced, with a printed notice, and the
                // unrelated pair survives.
                written = userDefinedOf(VxModelMetadata{.additional = Pairs{{"sampleRate", "44100"}, {"mic", "A"}}});
                return 0;
              }),
              StartsWith("Sample rate 44100Hz is set incorrectly, change it to 16000Hz.\n\nNo file name"));
  EXPECT_EQ(written, (Pairs{{"mic", "A"}, {"sampleRate", "16000"}}));
}

TEST_F(SoundClassifier, ReportsWhatItCannotEvaluate) {
  const VxSoundClassifier classifier(recorded("train", 2));
  const LabeledFiles unseen = recorded("test", 1).labeledSounds();
  struct Case {
    LabeledFiles sounds;
    std::string notice;
  };
  // The classifier was trained on hum and hiss. The cases have no unknown label, one, and two, and
  // the notice changes from "label" to "labels" with their number.
  for (const auto& [sounds, notice] :
       {Case{{{"hum", unseen.at("hum")}, {"hiss", unseen.at("hiss")}}, ""},
        {{{"hum", unseen.at("hum")}, {"purr", unseen.at("hum")}}, "with the label [\"purr\"]\n"},
        {{{"purr", unseen.at("hum")}, {"roar", unseen.at("hiss")}}, "with the labels [\"purr\", \"roar\"].\n"}}) {
    const std::string output = outputOf([&] { return classifier.evaluation(sounds); });
    const Matcher<std::string> expected = notice.empty()
                                              ? Matcher<std::string>(Not(HasSubstr("not trained on")))
                                              : HasSubstr("The model was not trained on audio files " + notice);
    EXPECT_THAT(output, expected);
  }
  EXPECT_EQ(classifier.evaluation(LabeledFiles()).error()->reason(), "Invalid input data.");
  EXPECT_EQ(classifier.evaluation(DataSource::labeledDirectories(folder / "missing")).error()->reason(),
            "Could not extract audio from the given data source.");
}

TEST_F(SoundClassifier, ReadsEachFileOfAFolderTwiceToTrainOrEvaluate) {
  const DataSource source = recorded("train", 3);
  std::int64_t frames = 0;  // of all the files, from their headers
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "train"))
    if (entry.is_regular_file()) frames += MXAudioFile(entry.path().string()).length();
  // Of the three files per label, two have 16000 Hz and one has 22050 Hz, each 1.5 s long. That
  // makes 81075 frames a label and 162150 in total.
  ASSERT_EQ(frames, 2 * (16000 * 2 + 22050) * 3 / 2);
  // Once to see that a file is usable, and once to analyse it.
  std::int64_t before = MXAudioFile::decodedFrameCount();
  const VxSoundClassifier classifier(source);
  EXPECT_EQ(MXAudioFile::decodedFrameCount() - before, 2 * frames);
  before = MXAudioFile::decodedFrameCount();
  EXPECT_TRUE(classifier.evaluation(source).isValid());
  EXPECT_EQ(MXAudioFile::decodedFrameCount() - before, 2 * frames);
}

TEST_F(SoundClassifier, UsesOnlyFilesOfAtLeast975Milliseconds) {
  // 15600 / 16000 is exactly 975 ms and passes. 9749 / 10000 is 974.9 ms, refused for a tenth of a
  // millisecond, and 8000 / 16000 is 500 ms. That leaves "bad" without a file, which fails the
  // whole source although "ok" has one.
  write("short/ok/exact.wav", noise(15600, 1), 16000);
  write("short/ok/short.wav", noise(9749, 1), 10000);
  write("short/bad/short.wav", noise(8000, 1), 16000);
  std::string message;
  const std::string output = outputOf([&] {
    message =
        messageOf<QuenfoldError>([&] { return DataSource::labeledDirectories(folder / "short").labeledSounds(); });
    return 0;
  });
  EXPECT_EQ(message, "No training data found. 2 invalid files found.");
  EXPECT_THAT(output, HasSubstr("short/ok/short.wav has a value of 974.9.\n"));
  EXPECT_THAT(output, HasSubstr("No training data found for label 'bad'."));

  // Inspecting does not throw: it keeps "bad" with an empty list, and gives durations in seconds,
  // where the printed notice uses milliseconds.
  const DataSource::Synopsis synopsis = DataSource::labeledDirectories(folder / "short").inspect();
  EXPECT_THAT(synopsis.rawFileURLs, SizeIs(3));
  EXPECT_THAT(synopsis.audioFileURLsPerClass.at("bad"), IsEmpty());
  EXPECT_THAT(synopsis.audioFileDurationsInSecondsPerClass.at("ok"), ElementsAre(DoubleEq(0.975)));
}

TEST_F(SoundClassifier, SkipsAtOnceAnEntryThatIsNotARegularFile) {
  const DataSource source = recorded("train", 2);
  // Opening a FIFO for reading normally waits until something opens it for writing, so code that
  // opened the entry before looking at its type could hang. Its .wav name keeps it from being
  // passed over for its extension.
  const Fifo fifo(folder / "train/hum/odd.wav");
  LabeledFiles sounds;
  EXPECT_THAT(outputOf([&] {
                sounds = source.labeledSounds();
                return 0;
              }),
              HasSubstr("odd.wav with error: Cannot read '" + fifo.path() + "': it is not a regular file."));
  EXPECT_THAT(sounds.at("hum"), SizeIs(2));
  EXPECT_THAT(source.inspect().audioFileURLsPerClass.at("hum"), SizeIs(2));
  const VxSoundClassifier classifier(source);
  EXPECT_THAT(messageOf<KBError>([&] { return classifier.predictions({fifo.path()}); }),
              HasSubstr("it is not a regular file"));
}

TEST_F(SoundClassifier, UsesOnlyFilesThatDecodeToTheirEnd) {
  const DataSource source = recorded("train", 2);
  // Eight seconds of sound, cut in half. A cut FLAC or MP3 file fails where it ends; a cut WAV or Ogg file says how
  // long it is, and is used at that length.
  struct Case {
    std::string name;
    bool isUsable;
  };
  const std::vector<Case> cases{{"cut.flac", false}, {"cut.mp3", false}, {"cut.wav", true}, {"cut.ogg", true}};
  for (const auto& [name, isUsable] : cases) {
    // Half of eight seconds is far above the minimum of 975 ms, so a refusal cannot come from the
    // length.
    const std::string path = write("train/hiss/" + name, noise(16000 * 8, 7), 16000);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  }
  LabeledFiles sounds;
  const std::string output = outputOf([&] {
    sounds = source.labeledSounds();
    return 0;
  });
  for (const auto& [name, isUsable] : cases) {
    const std::string path = folder / ("train/hiss/" + name);
    EXPECT_EQ(std::ranges::count(sounds.at("hiss"), URL(path)), isUsable ? 1 : 0) << name;
    if (!isUsable) {
      EXPECT_THAT(output, HasSubstr("with error: The audio file " + path + " cannot be read after frame")) << name;
    }
  }
  EXPECT_EQ(source.inspect().audioFileURLsPerClass.at("hiss"), sounds.at("hiss"));
  const VxSoundClassifier classifier(source);
  EXPECT_TRUE(classifier.evaluation(source).isValid());
}

TEST_F(SoundClassifier, LeavesOutAndNamesAFileWithASampleThatIsNotAFiniteNumberOrFarTooLarge) {
  const DataSource source = recorded("train", 2);
  const VxSoundClassifier classifier(source);
  struct Case {
    float sample;
    std::string reason;
  };
  for (const auto& [sample, reason] :
       {Case{std::numeric_limits<float>::quiet_NaN(), " holds a sample that is not a finite number in frame 20000"},
        {1e18F, " holds a sample of 1e+18 in frame 20000"}}) {
    std::vector<float> samples = noise(16000 * 2, 3);
    samples[20000] = sample;
    const std::string odd = writeFloatSound(folder / "train/hiss/odd.wav", samples, 16000);
    const std::string sentence = "The audio file " + odd + reason + ", 1.25 s from its start";
    // In a folder, the file is left out for that reason, in training and in evaluation.
    LabeledFiles sounds;
    EXPECT_THAT(outputOf([&] {
                  sounds = source.labeledSounds();
                  return 0;
                }),
                HasSubstr(sentence));
    EXPECT_THAT(sounds.at("hiss"), SizeIs(2)) << sample;
    // Eight examples are the four recorded files with two windows each, so the odd file adds none.
    // Where it is the sole hiss, further down, just the two hums count, 2 * 2 = 4.
    EXPECT_EQ(exampleCountOf(VxSoundClassifier(source).trainingMetrics()), 8) << sample;
    EXPECT_EQ(exampleCountOf(classifier.evaluation(source)), 8) << sample;
    EXPECT_EQ(exampleCountOf(classifier.evaluation({{"hiss", {odd}}, {"hum", sounds.at("hum")}})), 4) << sample;
    EXPECT_THAT(outputOf([&] { return classifier.evaluation({{"hiss", {odd}}, {"hum", sounds.at("hum")}}); }),
                HasSubstr(sentence));
    // Given itself, it stops a training or a prediction with it.
    EXPECT_THAT(messageOf<KBError>([&] { return VxSoundClassifier({{"hiss", {odd}}, {"hum", sounds.at("hum")}}); }),
                StartsWith(sentence));
    EXPECT_THAT(messageOf<KBError>([&] { return classifier.predictions({odd}); }), StartsWith(sentence));
    std::filesystem::remove(odd);
  }
  // Up to the largest sample that is read, a sound, however loud, has a feature print: even a square wave at 44.1 kHz,
  // whose resampling overshoots.
  std::vector<float> square = tone(300, 44100 * 2, 44100);
  for (float& sample : square) sample = sample < 0 ? -1e12F : 1e12F;
  const std::string loud = writeFloatSound(folder / "loud.wav", square, 44100);
  // Which label comes out does not matter: one that is not empty shows that at least one window
  // could vote.
  EXPECT_THAT(classifier.predictions({loud}), ElementsAre(Not(IsEmpty())));
}

TEST_F(SoundClassifier, UsesOnlyFilesAtTheSampleRateOfARecording) {
  struct Case {
    int rate;
    bool isUsable;
  };
  for (const auto& [rate, isUsable] : {Case{1, false}, {999, false}, {1000, true}, {768000, true}, {800000, false}}) {
    // A second of sound, or 2000 frames: at 1 Hz, those would last more than half an hour.
    const std::string path = write(std::to_string(rate) + ".wav", noise(std::max(rate, 2000), 1), rate);
    std::vector<URL> usable;
    const std::string output = outputOf([&] {
      usable = _AudioUtilities::validateAudioURLs({path});
      return 0;
    });
    EXPECT_EQ(usable.size(), isUsable ? 1 : 0) << rate;
    if (!isUsable) {
      EXPECT_THAT(output, StartsWith("Sample rate needs to be from 1000 Hz to 768000 Hz, " + URL(path).description() +
                                     " has a value of " + std::to_string(rate) + ".0.\n"));
    }
  }
}

TEST_F(SoundClassifier, RefusesToTrainALabelWithoutAWindowThatIsNotSilent) {
  const DataSource source = recorded("train", 2);
  // Two seconds of zeros are long enough and decode to their end, so the files are accepted as
  // audio, and the label fails only because none of its windows yields a row.
  for (const std::string name : {"1.wav", "2.flac"}) write("train/quiet/" + name, std::vector<float>(32000, 0), 16000);
  std::string message;
  const std::string output = outputOf([&] {
    message = messageOf<QuenfoldError>([&] { return VxSoundClassifier(source); });
    return 0;
  });
  EXPECT_EQ(message, "No training data found for label 'quiet': its files hold only digital silence.");
  EXPECT_THAT(output, HasSubstr(message + "\n"));

  LabeledFiles sounds = recorded("other", 1).labeledSounds();
  sounds["none"] = {};
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxSoundClassifier(sounds); }),
            "No training data found for label 'none': it has no audio file.");
}

TEST_F(SoundClassifier, InspectsFilesLabelledByName) {
  // The label ends at the first dot, so "cat.a.flac" is a cat. "dog", without an extension, is
  // counted among the raw files but not as audio, which leaves two dogs.
  for (const char* name : {"dog.1.wav", "dog.wav", "dog", ".dog.wav", "cat.a.flac"})
    write(std::string("named/") + name, noise(16000, 1), 16000);
  const DataSource::Synopsis synopsis = DataSource::labeledFiles(folder / "named").inspect();
  EXPECT_THAT(synopsis.rawFileURLs, SizeIs(4));  // all but the hidden one
  EXPECT_THAT(synopsis.audioFileURLsPerClass, ElementsAre(Pair("cat", SizeIs(1)), Pair("dog", SizeIs(2))));
  EXPECT_THAT(synopsis.audioFileDurationsInSecondsPerClass.at("dog"), ElementsAre(1.0, 1.0));
  const std::vector<LabeledFiles> parts = DataSource::labeledFiles(folder / "named").stratifiedSplit({1, 1}, 3);
  ASSERT_EQ(parts.size(), 2);
  // Together the two parts must hold both dogs, so the split loses none; at() would throw if a
  // part had no entry for the label.
  EXPECT_EQ(parts[0].at("dog").size() + parts[1].at("dog").size(), 2);
}

}  // namespace
}  // namespace quenfold::test
