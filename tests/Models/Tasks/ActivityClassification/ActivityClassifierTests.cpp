/*
 * Checks the activity classifier from reading sensor recordings to writing a trained model. Small
 * CSV files are made in a temporary folder, and a data source turns them into a table with one row
 * per recording or annotated segment, whose cells hold sequences of samples. The conversion to one
 * row per sample, training, prediction, evaluation and splitting are then tried on such tables.
 * Many tests pin the exact wording of a refusal, including the file, column and row it names, with
 * rows counted from 0 after the header. Printed progress is captured with outputOf, so a message
 * or result has to leave the lambda through a captured variable.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <Kembrik/Random.hpp>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/VxActivityClassifier.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_SensorUtilities.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/Tasks/ActivityClassification/SessionConversion.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using DataSource = VxActivityClassifier::DataSource;
using Sequence = VxDataValue::SequenceType;

// The order matters to the messages: when sample counts differ, the tests expect "y" to be
// compared with the first feature, "x".
const std::vector<std::string> sensors{"x", "y"};

/// A recording of `count` samples: a quick swing for "walk", a slow drift for "rest".
std::string recordingText(const std::string& label, int count, std::uint64_t seed) {
  // The same seed gives the same text, so a failure can be repeated; callers pass different seeds
  // to get recordings that differ.
  kembrik::Random random(seed);
  std::string text = "x,y\n";
  for (int i = 0; i < count; ++i) {
    // A "walk" swings once in about 7 samples (2π / 0.9), while any other label creeps from 0
    // towards 0.01. The product 0.01 * i is a double before the division, so no integer division
    // flattens the drift to 0.
    const double swing = label == "walk" ? std::sin(i * 0.9) : 0.01 * i / count;
    // Column "y" is 1 plus noise for both labels, which leaves "x" as the column that tells them
    // apart. The noise of 0.05 is larger than the whole drift of "rest" but small beside the swing
    // of "walk".
    text += std::to_string(swing + 0.05 * random.normal()) + "," + std::to_string(1 + 0.05 * random.normal()) + "\n";
  }
  return text;
}

// A cell without a sequence gives an empty vector, so a missing cell shows up as a failed
// comparison. The samples themselves are dereferenced unchecked and must therefore be doubles.
std::vector<double> samplesIn(const VxDataValue& cell) {
  std::vector<double> samples;
  for (const VxDataValue& sample : cell.sequenceValue().value_or(Sequence())) samples.push_back(*sample.doubleValue());
  return samples;
}

/// A table of recordings as the loader makes it, from the samples of "x" and "y" and the recording of each row.
VxDataTable recordingsTable(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y,
                            const std::vector<std::string>& files, const std::string& labelColumn = "label") {
  // The samples go in as doubles; tests that need missing cells or whole numbers replace a column
  // afterwards.
  std::vector<VxDataValue> xs, ys;
  for (const auto& samples : x) xs.push_back(Sequence(samples));
  for (const auto& samples : y) ys.push_back(Sequence(samples));
  // Every row gets the label "walk", since the conversion tests look at shapes and messages, not
  // at classes. `x`, `y` and `files` need one entry per row: the label column takes its length
  // from `files`.
  return VxDataTable{{"x", VxUntypedColumn(xs)},
                     {"y", VxUntypedColumn(ys)},
                     {labelColumn, VxUntypedColumn(std::vector<std::string>(files.size(), "walk"))},
                     {"recordingFile", VxUntypedColumn(files)}};
}

/// What reading a folder of two annotated recordings says, the second of which is `recording`.
std::string messageOfAnnotatedRecording(const std::string& recording) {
  // The folder is removed with this object, so it has to live until the source has been read
  // below.
  const TemporaryFolder folder;
  folder.write("data/a.csv", "t,x,y\n0,1,1\n1,1,1\n");
  // The first recording is sound, so a refusal can come from nothing but the second.
  folder.write("data/b.csv", recording);
  folder.write("data/labels.csv", "file,activity,from,to\na.csv,walk,0,1\nb.csv,rest,0,2\n");
  // The segment of b.csv runs from 0 to 2, which covers the three rows that callers pass; a bad
  // sample in row 2 thus lies inside the segment.
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");
  std::string message;
  // outputOf returns the printed text, which is dropped here; the message is carried out through
  // the captured string.
  static_cast<void>(outputOf([&] {
    message = messageOf<QuenfoldError>([&] { return source.labeledSensorData(sensors, "activity", "file"); });
    return 0;
  }));
  return message;
}

// Runs the conversion with its printing swallowed. A refusal travels as an exception through
// outputOf to the caller, where messageOf picks it up, so the dereference at the end is reached
// only after a conversion that succeeded.
VxDataTable converted(const VxDataTable& table, const std::vector<std::string>& features = sensors,
                      const std::string& labelColumn = "label") {
  std::optional<VxDataTable> result;
  static_cast<void>(outputOf([&] {
    result = validateAndConvertRawDataToInternalData(table, features, labelColumn, "recordingFile");
    return 0;
  }));
  return *result;
}

// The label comes from the subfolder and the features are looked up by name: b.csv lists "y"
// before "x", and a.csv has a column "note" that was not asked for and must not turn up in the
// table.
TEST(SensorRecordings, GiveARowOfSamplesForEachRecordingOfALabelFolder) {
  const TemporaryFolder folder;
  folder.write("moves/walk/a.csv", "x,y,note\n1,0.5,w\n2,NA,w\n");
  folder.write("moves/walk/b.csv", "y,x\n0.25,-1.5\n");
  folder.write("moves/rest/c.csv", "x,y\n3,1\n");
  // A file of another kind beside the recordings must not become a row.
  folder.write("moves/rest/notes.png", "not a recording");

  const VxDataTable table = DataSource::labeledDirectories(folder / "moves").labeledSensorData(sensors);
  ASSERT_TRUE(table.isValid()) << table;
  EXPECT_THAT(table.columnNames(), ElementsAre("x", "y", "recordingFile", "label"));
  // Results are gathered by file name, so the test does not depend on the order in which the
  // folders are listed.
  std::map<std::string, std::vector<std::vector<double>>> found;
  for (std::int64_t row = 0; row < table.size().rows; ++row) {
    // The column holds a URL or a path, not a bare name, hence the detour through URL to get
    // "a.csv".
    const std::string file = URL::fromStringOrPath(*table["recordingFile"][row].stringValue()).lastPathComponent();
    found[file] = {samplesIn(table["x"][row]), samplesIn(table["y"][row])};
    EXPECT_EQ(*table["label"][row].stringValue(), file == "c.csv" ? "rest" : "walk");
  }
  // Whole numbers become doubles, and a missing sample is 0.
  EXPECT_THAT(found["a.csv"], ElementsAre(ElementsAre(1.0, 2.0), ElementsAre(0.5, 0.0)));
  EXPECT_THAT(found["b.csv"], ElementsAre(ElementsAre(-1.5), ElementsAre(0.25)));
  EXPECT_THAT(found["c.csv"], ElementsAre(ElementsAre(3.0), ElementsAre(1.0)));
}

// Each case names a subfolder written below and the pieces its message must contain. Pieces are
// compared instead of whole messages, as the path of the temporary folder changes from run to run.
TEST(SensorRecordings, RefuseWhatTheyCannotReadWithTheFileAndColumn) {
  const struct {
    std::string folder;
    std::vector<std::string> features;
    std::vector<std::string> words;
  } cases[] = {
      {"text", sensors, {"Feature column 'y'", "bad.csv", "String"}},
      {"lacking", {"x", "z"}, {"Feature column 'z' not present in file", "a.csv"}},
      {"lacking", {"x", "x"}, {"Feature column 'x' already present in", "a.csv"}},
      {"lacking", {}, {"Need to specify at least one feature to use."}},
      {"empty", sensors, {"No training data found for label 'idle', remove the folder or add data."}},
      {"hollow", sensors, {"The recording '", "hollow/walk/b.csv' holds no samples."}},
  };
  const TemporaryFolder folder;
  folder.write("text/walk/bad.csv", "x,y\n1,up\n2,down\n");
  folder.write("lacking/walk/a.csv", "x,y\n1,2\n");
  folder.write("empty/walk/a.csv", "x,y\n1,2\n");
  // The folder "idle" exists but holds no recording, which makes it a label without data and not a
  // label that is absent.
  folder.write("empty/idle/readme.png", "");
  folder.write("hollow/walk/a.csv", "x,y\n1,2\n");
  // A header without rows is a recording of no samples; its neighbour a.csv is sound, so the
  // message has to pick out the right file.
  folder.write("hollow/walk/b.csv", "x,y\n");
  for (const auto& [name, features, words] : cases) {
    const std::string message = messageOf<QuenfoldError>(
        [&] { return DataSource::labeledDirectories(folder / name).labeledSensorData(features); });
    for (const std::string& word : words) EXPECT_THAT(message, HasSubstr(word)) << name;
  }
}

// The bad value sits in a different row and column each time, to show that the position is worked
// out: "1,nan" is the third line after the header and so row 2.
TEST(SensorRecordings, RefuseASampleThatIsNotAFiniteNumberWithTheFileColumnAndRow) {
  const struct {
    std::string recording;
    std::string words;
  } cases[] = {
      {"x,y\n1,2\n1,3\n1,nan\n1,4\n", "The sample in row 2 of column 'y' of '"},
      {"x,y\ninf,2\n1,3\n", "The sample in row 0 of column 'x' of '"},
      {"x,y\n1,2\n2,-infinity\n", "The sample in row 1 of column 'y' of '"},
  };
  for (const auto& [recording, words] : cases) {
    // A fresh folder for each case keeps the spoilt file of one case away from the next.
    const TemporaryFolder folder;
    folder.write("moves/walk/a.csv", "x,y\n1,2\n2,3\n");
    folder.write("moves/walk/b.csv", recording);
    folder.write("moves/rest/c.csv", "x,y\n1,2\n2,3\n");
    const std::string message = messageOf<QuenfoldError>(
        [&] { return DataSource::labeledDirectories(folder / "moves").labeledSensorData(sensors); });
    EXPECT_THAT(message, AllOf(HasSubstr(words), HasSubstr("b.csv', "), HasSubstr("is not a finite number.")))
        << recording;
  }

  // An annotated recording is named as the annotation names it, 'b.csv', and the value is printed
  // as "nan" however the file spells it.
  EXPECT_EQ(messageOfAnnotatedRecording("t,x,y\n0,1,1\n1,1,1\n2,NaN,1\n"),
            "The sample in row 2 of column 'x' of 'b.csv', nan, is not a finite number.");
}

// The limit of 1e38 is itself allowed, with either sign: a.csv holds 1e38 and -1e38 and loads,
// while -1e39 in b.csv is refused. A finite number can thus still be refused for its size.
TEST(SensorRecordings, RefuseASampleTooLargeForItsWindowWithTheFileColumnAndRow) {
  const std::string tooLarge =
      "is too large: no sample beyond 1e+38 is taken, as the features of its window would not be finite.";
  const TemporaryFolder folder;
  folder.write("moves/walk/a.csv", "x,y\n1e38,2\n-1e38,3\n");
  folder.write("moves/rest/c.csv", "x,y\n1,2\n2,3\n");
  const DataSource moves = DataSource::labeledDirectories(folder / "moves");
  EXPECT_EQ(moves.labeledSensorData(sensors).size().rows, 2);
  // The first element is spelled as a std::pair to fix the element type of the list; the second
  // can then be bare braces.
  for (const auto& [recording, words] : {std::pair{"x,y\n1,2\n1,1e300\n1,4\n", "row 1 of column 'y' of '"},
                                         {"x,y\n-1e39,2\n", "row 0 of column 'x' of '"}}) {
    // `moves` was made before this file existed and the file changes in each round, so the test
    // relies on the source reading the folder anew at every call.
    folder.write("moves/walk/b.csv", recording);
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return moves.labeledSensorData(sensors); }),
                AllOf(StartsWith(std::string("The sample in ") + words), HasSubstr("b.csv', "), EndsWith(tooLarge)))
        << recording;
  }

  EXPECT_EQ(messageOfAnnotatedRecording("t,x,y\n0,1,1\n1,1,1\n2,1,-2e200\n"),
            "The sample in row 2 of column 'y' of 'b.csv', -2e+200, " + tooLarge);
}

// Five annotations give two rows. The segments are sorted by start, an end that is not after its
// start drops the annotation, and one that selects no sample leaves a printed notice but does not
// stop the loading.
TEST(SensorRecordings, CutAnnotatedRecordingsIntoSegmentsByStartTime) {
  const TemporaryFolder folder;
  // The time stamps jump from 3 to 5, so the segment from 3.5 to 4.5 lies within the recording and
  // still holds no sample.
  folder.write("data/a.csv", "t,x,y\n0,0,10\n1,1,11\n2,2,12\n3,3,13\n5,5,15\n6,6,16\n");
  folder.write("data/b.csv", "t,x,y\n0,7,8\n");
  folder.write("data/labels.csv",
               "file,activity,from,to\n"
               "a.csv,run,3,6\n"       // kept second, by its start
               "a.csv,walk,0,1.5\n"    // kept first
               "a.csv,walk,3.5,4.5\n"  // a gap: a notice, no row
               "a.csv,sit,7,9\n"       // beyond the recording: a notice, no row
               "b.csv,sit,2,1\n");     // its end is not after its start
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");

  std::optional<VxDataTable> table;
  // The assignment is also the lambda's return value, so the table is kept while outputOf hands
  // back what was printed.
  const std::string printed = outputOf([&] { return table = source.labeledSensorData(sensors, "activity", "file"); });
  EXPECT_THAT(printed, HasSubstr("Extracting features from a.csv"));
  EXPECT_THAT(printed, HasSubstr("No valid data found between annotation start time 3.5 and end time 4.5 \n"));
  EXPECT_THAT(printed, HasSubstr("The segment 'sit' of 'a.csv', from 7.0 to 9.0, lies wholly outside the recording's "
                                 "time stamps, 0.0 to 6.0; it is left out.\n"));
  // The one annotation of b.csv ends before it starts, so the recording must not even be mentioned
  // as being extracted.
  EXPECT_THAT(printed, Not(HasSubstr("b.csv")));
  ASSERT_EQ(table->size().rows, 2) << *table;
  EXPECT_THAT(table->column<std::string>("activity").toArray(), ElementsAre("walk", "run"));
  EXPECT_THAT(table->column<double>("from").toArray(), ElementsAre(0.0, 3.0));
  // From 0 to 1.5 takes the samples at times 0 and 1.
  EXPECT_THAT(samplesIn((*table)["x"][0]), ElementsAre(0, 1));
  // Both ends of a segment count: from 3 to 6 takes the samples at 3, 5 and 6, whose "y" values
  // are 13, 15 and 16.
  EXPECT_THAT(samplesIn((*table)["y"][1]), ElementsAre(13, 15, 16));
}

// A segment that reaches past its recording is cut to the samples there are, in contrast to one
// that lies wholly outside, which is left out with a notice.
TEST(SensorRecordings, KeepTheSamplesOfSegmentsThatOverlapTheEndsOfTheirRecording) {
  // Thirty seconds at 50 samples a second: the last time stamp is 29.98.
  std::string samples = "t,x,y\n";
  // "x" holds the row number, so the first and last sample of a segment tell which rows were
  // taken. Steps of 0.02 survive the six decimals of std::to_string.
  for (int row = 0; row < 1500; ++row)
    samples += std::to_string(row / 50.0) + "," + std::to_string(row) + "," + std::to_string(std::sin(row)) + "\n";
  const TemporaryFolder folder;
  folder.write("data/day1.csv", samples);
  folder.write("data/labels.csv",
               "file,activity,from,to\n"
               "day1.csv,walking,0.0,12.5\n"
               "day1.csv,resting,12.52,30.0\n"  // ends after the last sample
               "day1.csv,standing,-2,0.1\n"     // starts before the first
               "day1.csv,sitting,-5,40\n");     // spans the whole recording
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");
  std::optional<VxDataTable> table;
  const std::string printed = outputOf([&] { return table = source.labeledSensorData(sensors, "activity", "file"); });
  EXPECT_THAT(printed, Not(HasSubstr("outside")));
  ASSERT_EQ(table->size().rows, 4) << *table;
  // The order follows the starts -5, -2, 0 and 12.52, not the order of the lines in the annotation
  // file.
  EXPECT_THAT(table->column<std::string>("activity").toArray(),
              ElementsAre("sitting", "standing", "walking", "resting"));
  // With 50 samples a second, time 0.1 is row 5, giving rows 0 to 5 or 6 samples; 12.5 is row 625,
  // giving 626; 12.52 is row 626, which leaves rows 626 to 1499 or 874 samples.
  const struct {
    double first, last;
    std::size_t count;
  } expected[] = {{0, 1499, 1500}, {0, 5, 6}, {0, 625, 626}, {626, 1499, 874}};
  for (std::int64_t row = 0; row < 4; ++row) {
    const std::vector<double> x = samplesIn((*table)["x"][row]);
    ASSERT_EQ(x.size(), expected[row].count) << row;
    EXPECT_EQ(x.front(), expected[row].first) << row;
    EXPECT_EQ(x.back(), expected[row].last) << row;
  }

  // The labels that the loading keeps are there to train on.
  folder.write("data/labels.csv", "file,activity,from,to\nday1.csv,walking,0.0,12.5\nday1.csv,resting,12.52,30.0\n");
  // The source is reused after its annotation file was replaced, now with two segments that do not
  // overlap and have a label each.
  std::optional<VxActivityClassifier> classifier;
  static_cast<void>(outputOf([&] { return classifier.emplace(source, sensors, "activity", "file"); }));
  EXPECT_THAT(classifier->trainingMetrics().confusion().column<std::string>("True Label").toArray(),
              IsSupersetOf({"walking", "resting"}));

  // Too few labels are counted in the column that the user named.
  folder.write("data/labels.csv", "file,activity,from,to\nday1.csv,walking,0.0,30.0\n");
  // A single label cannot be trained on. The message must say 'activity', the name given here,
  // although the converted table calls its label column "label".
  std::string refusal;
  static_cast<void>(outputOf([&] {
    refusal = messageOf<QuenfoldError>([&] { return VxActivityClassifier(source, sensors, "activity", "file"); });
    return 0;
  }));
  EXPECT_EQ(refusal, "Column 'activity' must hold at least 2 different labels, but it holds 1.");
}

// Two ways to end up without samples are told apart: annotations that are all invalid are an
// error, while valid ones that hit no sample give an empty table.
TEST(SensorRecordings, LoadNothingFromAnnotationsThatSelectNoSample) {
  const TemporaryFolder folder;
  folder.write("data/a.csv", "t,x,y\n0,0,10\n2,2,12\n");
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");

  // Every end at or before its start: nothing is left to cut.
  folder.write("data/labels.csv", "file,activity,from,to\na.csv,walk,1,1\na.csv,run,2,0\n");
  // The message is the value compared here, so the output is captured by hand. Each capture has to
  // be ended by GetCapturedStdout before another may start, as googletest allows one at a time.
  testing::internal::CaptureStdout();
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return source.labeledSensorData(sensors, "activity", "file"); }),
            "Annotation data does not have valid time stamps, end time must be greater than start time");
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("end time must be greater than start time\n"));

  // A segment that falls between two samples: an empty table, which a split cannot mark.
  folder.write("data/labels.csv", "file,activity,from,to\na.csv,walk,0.5,1.5\n");
  std::optional<VxDataTable> table;
  static_cast<void>(outputOf([&] { return table = source.labeledSensorData(sensors, "activity", "file"); }));
  // The table has no columns either, not merely no rows; that is why the split below complains
  // about the recording column and not about a lack of data.
  EXPECT_EQ(table->size().rows, 0);
  EXPECT_EQ(table->size().columns, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      messageOf<QuenfoldError>([&] { return source.stratifiedSplit({0.5, 0.5}, 1, sensors, "activity", "file"); }),
      "Invalid recordingFileColumn.");
  // Ends the capture begun above; the text itself is of no interest.
  static_cast<void>(testing::internal::GetCapturedStdout());
}

// A value that is not a number at all is quoted in the message, as '0:00', while NaN and the
// infinities are numbers that are not finite and appear without quotes.
TEST(SensorRecordings, RefuseAnnotationTimesThatAreNotFiniteNumbersWithTheColumnAndRow) {
  const struct {
    std::string annotation;
    std::string message;
  } cases[] = {
      {"a.csv,walk,0:00,0:09\n", "The time in row 0 of column 'from' of 'labels.csv', '0:00', is not a number."},
      {"a.csv,walk,0,1\na.csv,run,1,1:30\n",
       "The time in row 1 of column 'to' of 'labels.csv', '1:30', is not a number."},
      // A segment from NaN would select nothing, and one to infinity would run to the recording's end.
      {"a.csv,walk,0,1\na.csv,run,nan,2\n",
       "The time in row 1 of column 'from' of 'labels.csv', nan, is not a finite number."},
      {"a.csv,walk,0,inf\n", "The time in row 0 of column 'to' of 'labels.csv', inf, is not a finite number."},
      {"a.csv,walk,-infinity,1\na.csv,run,1,2\n",
       "The time in row 0 of column 'from' of 'labels.csv', -inf, is not a finite number."},
  };
  const TemporaryFolder folder;
  folder.write("data/a.csv", "t,x,y\n0,1,1\n1,1,1\n2,1,1\n");
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");
  for (const auto& [annotation, message] : cases) {
    folder.write("data/labels.csv", "file,activity,from,to\n" + annotation);
    std::string refusal;
    // The printed text is kept this time, because the absence of output is part of what is
    // checked.
    const std::string printed = outputOf([&] {
      refusal = messageOf<QuenfoldError>([&] { return source.labeledSensorData(sensors, "activity", "file"); });
      return 0;
    });
    EXPECT_EQ(refusal, message);
    // Bad times are found before any recording is worked on: even where row 0 is a good
    // annotation, no "Extracting features" line may have been printed.
    EXPECT_EQ(printed, "") << annotation;
  }
}

/// A recording with a time stamp from `times` and a sample numbered from 0 in each row.
std::string timedRecording(const std::vector<std::string>& times) {
  std::string text = "t,x,y\n";
  // Column "x" numbers the rows, so the samples that a segment keeps show which rows it selected.
  for (std::size_t row = 0; row < times.size(); ++row) text += times[row] + "," + std::to_string(row) + ",1\n";
  return text;
}

// The rows of a segment are found by time, which needs finite stamps that do not fall. NaN has a
// case in the first, a middle and the last row, since every ordered comparison with NaN is false
// and a test for falling stamps would pass over it. In "0, 1, nan, 0.5" the row to blame is 2, not
// the later one.
TEST(SensorRecordings, RefuseAnnotatedRecordingsWhoseTimeStampsCannotPlaceTheSegments) {
  const struct {
    std::vector<std::string> times;
    std::vector<std::string> words;
  } cases[] = {
      {{"0", "1", "2", "3", "4", "5", "6", "soon", "8"}, {"column 't' of 'rec.csv'", "row 7"}},
      {{"0", "1", "2", "3", "5", "4", "6"}, {"row 5 of 'rec.csv', 4.0, is below the 5.0 of row 4"}},
      {{"3", "2", "1", "0"}, {"row 1 of 'rec.csv'"}},
      {{"0", "1", "NA", "3", "NA"}, {"row 4 of 'rec.csv' is not a number"}},
      {{"nan", "1", "2", "3"}, {"row 0 of 'rec.csv', nan, is not a finite number"}},
      {{"0", "1", "2", "NaN"}, {"row 3 of 'rec.csv', nan, is not a finite number"}},
      {{"0", "1", "nan", "0.5"}, {"row 2 of 'rec.csv', nan, is not a finite number"}},
      {{"0", "1", "inf", "3"}, {"row 2 of 'rec.csv', inf, is not a finite number"}},
      {{"-infinity", "1", "2", "3"}, {"row 0 of 'rec.csv', -inf, is not a finite number"}},
  };
  const TemporaryFolder folder;
  // The annotation is the same for all cases; only rec.csv is written anew in the loop.
  folder.write("data/labels.csv", "file,activity,from,to\nrec.csv,walk,0,3\n");
  const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");
  for (const auto& [times, words] : cases) {
    folder.write("data/rec.csv", timedRecording(times));
    std::string message;
    static_cast<void>(outputOf([&] {
      message = messageOf<QuenfoldError>([&] { return source.labeledSensorData(sensors, "activity", "file"); });
      return 0;
    }));
    // The number of rows is printed on a failure to help find the case, as the cases have no
    // names.
    for (const std::string& word : words) EXPECT_THAT(message, HasSubstr(word)) << times.size() << " rows";
  }

  // Time stamps that repeat still rise, and a missing one between others selects nothing.
  folder.write("data/rec.csv", timedRecording({"0", "1", "1", "NA", "3"}));
  // The missing stamp in row 3 lies between two known ones and is passed over, whereas a recording
  // that ends with a missing stamp is refused above.
  std::optional<VxDataTable> table;
  static_cast<void>(outputOf([&] { return table = source.labeledSensorData(sensors, "activity", "file"); }));
  ASSERT_EQ(table->size().rows, 1) << *table;
  // The segment from 0 to 3 keeps both rows with time 1 and the last row, at its very end, but not
  // row 3.
  EXPECT_THAT(samplesIn((*table)["x"][0]), ElementsAre(0, 1, 2, 4));
}

TEST(SensorRecordings, RefuseAnAnnotationThatLeadsOutOfTheirFolder) {
  const TemporaryFolder folder;
  // The file exists and is well formed, so the refusal must come from where it lies and not from
  // its contents.
  folder.write("outside.csv", "t,x,y\n0,1,1\n1,1,1\n");
  // Three ways out of "data": straight up, up through a subfolder ("sub/../../outside.csv" comes
  // down to "../outside.csv"), and an absolute path.
  for (const std::string& name :
       {std::string("../outside.csv"), std::string("sub/../../outside.csv"), folder / "outside.csv"}) {
    folder.write("data/labels.csv", "file,activity,from,to\n" + name + ",walk,0,1\n");
    const auto source = DataSource::directoryWithDataAndAnnotation(folder / "data", "labels.csv", "t", "from", "to");
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return source.labeledSensorData(sensors, "activity", "file"); }),
                HasSubstr("which is not a file inside"))
        << name;
  }
}

// A session is an unbroken run of rows with the same recording. "a", "a", "b" with 2, 3 and 4
// samples gives five 0s and four 1s; in "a", "b", "a" the second "a" is not next to the first and
// gets a number of its own, 2.
TEST(SessionConversion, NumbersARecordingsRunOfRowsAsOneSession) {
  const struct {
    std::vector<std::string> files;
    std::vector<int> lengths;
    std::vector<std::int64_t> sessions;
  } cases[] = {
      {{"a", "a", "b"}, {2, 3, 4}, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {{"a", "b", "a"}, {1, 2, 1}, {0, 1, 1, 2}},
  };
  for (const auto& [files, lengths, sessions] : cases) {
    std::vector<std::vector<double>> x, y;
    for (const int length : lengths) {
      x.emplace_back(length, 1.0);
      y.emplace_back(length, 2.0);
    }
    // Marks the very last sample, to check below that the samples are laid out in the order of the
    // rows.
    x.back().back() = 5;
    const VxDataTable samples = converted(recordingsTable(x, y, files, "activity"), sensors, "activity");
    // The label column leaves the conversion as "label" whatever it was called, and the recording
    // column is replaced by the session numbers.
    EXPECT_THAT(samples.columnNames(), UnorderedElementsAre("x", "y", "label", "session_id"));
    EXPECT_THAT(samples.column<std::int64_t>("session_id").toArray(), ElementsAreArray(sessions));
    EXPECT_EQ(samples.column<double>("x").toArray().back(), 5);
    EXPECT_EQ(samples.column<std::string>("label").toArray().front(), "walk");
  }
}

// The conversion writes the features side by side, one sample per row, so each row needs sequences
// of equal length in all features. It repeats the checks for finite and not too large samples,
// because a table can be handed over without passing through the loader.
TEST(SessionConversion, RefusesRowsWhoseSamplesWouldNotLineUp) {
  const std::vector<std::string> files{"a", "b"};
  // Messages give the position within the sequence and the row of the table, both from 0. In the
  // case of {1, 1e38} beside {2, -1e300} the first feature is at the limit and passes, so the
  // blame must fall on "y".
  const struct {
    VxDataTable table;
    std::vector<std::string> features;
    std::string message;
  } cases[] = {
      {recordingsTable({{1}, {}}, {{1}, {2}}, files), sensors,
       "Feature column x is empty on row 1 of input data table."},
      {recordingsTable({{1}, {1}}, {{1}, {2, 3}}, files), sensors,
       "Feature sample counts are different betweeen y and x on row 1 of input data table."},
      {recordingsTable({{1}, {1}}, {{1}, {2}}, files), {"x", "x"}, "Feature column 'x' is named twice."},
      {recordingsTable({{1}, {1, 2}}, {{1}, {2, std::nan("")}}, files), sensors,
       "Feature column y holds a sample that is not a finite number, nan, at position 1 on row 1 of input data "
       "table."},
      {recordingsTable({{-HUGE_VAL}, {1}}, {{1}, {2}}, files), sensors,
       "Feature column x holds a sample that is not a finite number, -inf, at position 0 on row 0 of input data "
       "table."},
      {recordingsTable({{1}, {1, 1e38}}, {{1}, {2, -1e300}}, files), sensors,
       "Feature column y holds a sample, -1e+300, at position 1 on row 1 of input data table, which is too large: no "
       "sample beyond 1e+38 is taken, as the features of its window would not be finite."},
      {recordingsTable({{1e39}, {1}}, {{1}, {2}}, files), sensors,
       "Feature column x holds a sample, 1e+39, at position 0 on row 0 of input data table, which is too large"},
      {recordingsTable({}, {}, {}), sensors, "The DataTable is empty."},
      {recordingsTable({{1}, {1}}, {{1}, {2}}, files), {}, "Please specify at least one feature to train a model."},
  };
  for (const auto& [table, features, message] : cases)
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return converted(table, features); }), HasSubstr(message));

  // The first row still holds a sequence, so looking at the first cell of a column would not be
  // enough to find the fault.
  VxDataTable laterMissing = recordingsTable({{1}, {1}}, {{1}, {2}}, files);
  laterMissing.setColumn(VxUntypedColumn{VxDataValue(Sequence({1.0})), VxDataValue()}, "y");
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return converted(laterMissing); }),
              HasSubstr("Feature column y holds no sequence of samples on row 1"));
  // The conversion does not turn whole numbers into doubles inside a sequence; the loader has done
  // that for recordings read from files.
  VxDataTable wholeNumbers = recordingsTable({{1}, {1}}, {{1}, {2}}, files);
  wholeNumbers.setColumn(
      VxUntypedColumn{VxDataValue(Sequence({std::int64_t{1}})), VxDataValue(Sequence({std::int64_t{2}}))}, "y");
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return converted(wholeNumbers); }),
              HasSubstr("Feature column y holds a sample that is not a double on row 0"));
  // These are the names the conversion gives to its own columns, so a feature may have neither.
  // The label column is called "activity" here to leave "label" free for the clashing feature.
  for (const std::string clash : {"label", "session_id"}) {
    VxDataTable clashing = recordingsTable({{1}, {1}}, {{1}, {2}}, files, "activity");
    clashing.renameColumn("y", clash);
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return converted(clashing, {"x", clash}, "activity"); }),
                HasSubstr("Feature column '" + clash + "' would clash"));
  }
  // As with the missing sequence, the fault is in row 1 behind a sound row 0.
  VxDataTable noLabel = recordingsTable({{1}, {1}}, {{1}, {2}}, files);
  noLabel.setColumn(VxUntypedColumn{VxDataValue("walk"), VxDataValue()}, "label");
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return converted(noLabel); }),
              HasSubstr("Label does not exist on row 1 of input data table."));
}

// An absent number prints as "nil" and a present one as "Optional(...)". The text also pins the
// defaults: batches of 32, 10 iterations and windows of 100 samples.
TEST(ActivityClassifierParameters, PrintTheirNumbersAsOptionals) {
  EXPECT_EQ(VxActivityClassifier::ModelParameters().description(),
            "Batch Size: Optional(32)\nMax Iterations: Optional(10)\nPrediction Window: Optional(100)\n");
  // Designated initialisers have to follow the order in which the fields are declared, which
  // differs from the order of the printed lines.
  const VxActivityClassifier::ModelParameters none{
      .maximumIterations = std::nullopt, .batchSize = std::nullopt, .predictionWindowSize = std::nullopt};
  EXPECT_EQ(none.description(), "Batch Size: nil\nMax Iterations: nil\nPrediction Window: nil\n");
}

// Gives each test a folder and a seed of its own and the helpers that fill the folder, train
// quietly and read back single recordings. googletest builds a new object for every test, so no
// files or seeds pass from one test to the next.
class ActivityClassifier : public Test {
 protected:
  /// Folders of "walk" and "rest" recordings, `count` of each, of 130 samples and one of 7.
  DataSource recorded(const std::string& name, int count) {
    // The loop runs to `count` inclusive and the last index is the recording of 7 samples. For
    // count 6 each label thus gets 7 files with 6 * 130 + 7 = 787 samples. The short one is far
    // below any window size used here.
    for (const std::string label : {"walk", "rest"})
      for (int index = 0; index <= count; ++index)
        folder.write(name + "/" + label + "/" + std::to_string(index) + ".csv",
                     recordingText(label, index == count ? 7 : 130, seed++));
    return DataSource::labeledDirectories(folder / name);
  }

  // The label and recording columns are left unnamed, as the sources passed here take their labels
  // from folders. A refusal passes through as an exception, which tests wrap in messageOf.
  VxActivityClassifier trained(const DataSource& source, const VxActivityClassifier::ModelParameters& parameters) {
    std::optional<VxActivityClassifier> classifier;
    static_cast<void>(
        outputOf([&] { return classifier.emplace(source, sensors, std::nullopt, std::nullopt, parameters); }));
    return *classifier;
  }

  /// The samples of one recording, a row each.
  VxDataTable recording(const std::string& label, int count) {
    // The path returned by the write is read back at once. Each call writes over the same one.csv
    // and uses up a seed, so the samples differ from those trained on.
    return VxDataTable(URL(folder.write("one.csv", recordingText(label, count, seed++))));
  }

  TemporaryFolder folder;
  std::uint64_t seed = 1;
};

// Without windows the result has one label per sample, with windows one per window, and a last
// window that is not full still counts: 120 samples in windows of 50 give 3, and 9 samples give 1.
TEST_F(ActivityClassifier, LabelsEverySampleAndEveryWindowOfASession) {
  const VxActivityClassifier classifier = trained(recorded("train", 6), {.predictionWindowSize = 50});
  for (const auto& [label, count, windows] : {std::tuple{"walk", 120, 3}, {"rest", 50, 1}, {"walk", 9, 1}}) {
    const VxDataTable table = recording(label, count);
    EXPECT_THAT(classifier.predictions(table), AllOf(SizeIs(count), Each(label))) << count;
    EXPECT_THAT(classifier.predictions(table, true), AllOf(SizeIs(windows), Each(label))) << count;
    // Prediction needs session numbers but must not leave them in the caller's table.
    EXPECT_FALSE(table.columnNames().contains("session_id"));
  }

  // Each session has windows of its own.
  VxDataTable two = recording("walk", 120);
  // The first 30 samples are session 0 and the other 90 session 1. Windows do not run across
  // sessions, so there is 1 for the 30 samples and 2 for the 90.
  std::vector<std::int64_t> sessions(120, 1);
  std::fill_n(sessions.begin(), 30, 0);
  two.setColumn(VxDataColumn<std::int64_t>(sessions), "session_id");
  EXPECT_THAT(classifier.predictions(two, true), SizeIs(1 + 2));
}

// The counts show that metrics are taken over samples, not windows or files, and that the short
// recordings are included.
TEST_F(ActivityClassifier, IsEvaluatedOnTheSamplesOfRecordings) {
  const DataSource training = recorded("train", 6);
  // The source wins over the table, which would not convert.
  const VxActivityClassifier classifier =
      trained(training, {.validationData = VxDataTable(), .validationDataSource = recorded("check", 2)});
  EXPECT_LE(classifier.trainingMetrics().classificationError(), 0.05);
  // Two labels with two recordings of 130 samples and one of 7 make 2 * 267 = 534.
  EXPECT_EQ(classifier.validationMetrics().confusion().column<std::int64_t>("Count").sum(), 2 * (2 * 130 + 7));

  std::optional<VxClassifierMetrics> metrics;
  static_cast<void>(outputOf([&] { return metrics = classifier.evaluation(recorded("test", 3), sensors); }));
  EXPECT_LE(metrics->classificationError(), 0.05);
  // Two labels with three recordings of 130 samples and one of 7 make 2 * 397 = 794.
  EXPECT_EQ(metrics->confusion().column<std::int64_t>("Count").sum(), 2 * (3 * 130 + 7));
}

// Evaluation does not throw on bad data: it returns metrics that are not valid and carry the
// reason. Its first sentence tells whether a data source or a table was at fault, and the
// underlying message follows.
TEST_F(ActivityClassifier, SaysWhyItCannotBeEvaluated) {
  const VxActivityClassifier classifier = trained(recorded("train", 2), {});
  folder.write("check/walk/a.csv", "x,y\n1,2\n1,3\n");
  folder.write("check/walk/b.csv", "x,y\n1,2\n1,3\n1,nan\n1,4\n");
  const std::string fromSource =
      "Could not generate data table from the given data source. The evaluation data cannot "
      "be used. ";
  const std::string fromTable = "Unable to make VxActivityClassifierMetrics. The evaluation data cannot be used. ";
  // The evaluations are stored as functions so that they run inside the loop, where their output
  // is swallowed. They hold references to `classifier` and `folder`, which outlive them.
  const struct {
    std::function<VxClassifierMetrics()> evaluation;
    std::string message;
  } cases[] = {
      {[&] { return classifier.evaluation(DataSource::labeledDirectories(folder / "check"), sensors); },
       fromSource + "The sample in row 2 of column 'y' of 'file://" + (folder / "check/walk/b.csv") +
           "', nan, is not a finite number."},
      {[&] {
         return classifier.evaluation(recordingsTable({{1, 2}, {1, 1}}, {{1, 2}, {3, INFINITY}}, {"a", "b"}), sensors,
                                      "label", "recordingFile");
       },
       fromTable + "Feature column y holds a sample that is not a finite number, inf, at position 1 on row 1 of input "
                   "data table."},
      {[&] { return classifier.evaluation(DataSource::labeledDirectories(folder / "none"), sensors); },
       fromSource + "Cannot read the folder '" + (folder / "none") + "'"},
      {[&] { return classifier.evaluation(VxDataTable(), sensors, "label", "recordingFile"); },
       fromTable + "Sensor data column name 'x' is not present in the data table. "},
  };
  for (const auto& [evaluation, message] : cases) {
    std::optional<VxClassifierMetrics> metrics;
    static_cast<void>(outputOf([&] { return metrics = evaluation(); }));
    ASSERT_FALSE(metrics->isValid()) << message;
    // Only the start is compared, which leaves room for details after it, such as the reason a
    // folder could not be read.
    EXPECT_THAT(metrics->error()->reason(), StartsWith(message));
  }
}

// The same bad sample is given for training, validation, evaluation and prediction. The first two
// throw, the evaluation puts the reason in its metrics, and the prediction throws as well; the
// core of the message stays the same.
TEST_F(ActivityClassifier, RefusesASampleTooLargeForItsWindowWhereverItIsGiven) {
  const std::string tooLarge =
      ", 1e+300, is too large: no sample beyond 1e+38 is taken, as the features of its window would not be finite.";
  // A recording of walking but for its row 50.
  std::string text = recordingText("walk", 300, seed++);
  // `line` begins at the newline that ends the header. Each step moves it on by one row, so after
  // 50 steps it is the newline just before data row 50.
  std::size_t line = text.find('\n');
  for (int row = 0; row < 50; ++row) line = text.find('\n', line + 1);
  // Replaces what lies between that newline and the next comma, which is the "x" value of row 50;
  // "y" and the rest of the recording stay as they were.
  text.replace(line + 1, text.find(',', line) - line - 1, "1e300");
  const DataSource training = recorded("train", 2);
  const DataSource check = recorded("check", 1);
  // The large sample is added to a folder that already holds sound recordings of both labels, so
  // nothing else there gives cause for a refusal.
  const std::string big = folder.write("check/walk/big.csv", text);
  const std::string inFile = "The sample in row 50 of column 'x' of 'file://" + big + "'" + tooLarge;

  EXPECT_EQ(messageOf<QuenfoldError>([&] { return trained(check, {}); }), inFile);
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return trained(training, {.validationDataSource = check}); }),
            "The validation data cannot be used. " + inFile);
  const VxActivityClassifier classifier = trained(training, {});
  std::optional<VxClassifierMetrics> metrics;
  static_cast<void>(outputOf([&] { return metrics = classifier.evaluation(check, sensors); }));
  ASSERT_FALSE(metrics->isValid());
  EXPECT_EQ(metrics->error()->reason(),
            "Could not generate data table from the given data source. The evaluation data cannot be used. " + inFile);
  // A table carries no file name, so the message for predictions gives just the row and the
  // column.
  const VxDataTable table{URL(big)};
  for (const bool perWindow : {false, true})
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return classifier.predictions(table, perWindow); }),
              "The data to predict from cannot be used. The sample in row 50 of column 'x'" + tooLarge);
}

// With a folder per label there is no label column to speak of, so the message names the folder
// and its one label instead of a column, as it does for annotated recordings.
TEST_F(ActivityClassifier, NamesTheFolderOfOneLabelThatItCannotTrainOn) {
  for (const std::string name : {"one/walk/a.csv", "one/walk/b.csv"})
    folder.write(name, recordingText("walk", 30, seed++));
  const std::string message =
      messageOf<QuenfoldError>([&] { return trained(DataSource::labeledDirectories(folder / "one"), {}); });
  EXPECT_EQ(message, "The folder '" + (folder / "one") +
                         "' holds the recordings of one label only, 'walk': an activity classifier needs at least 2 "
                         "different labels, a subfolder each.");
}

// Training and validation data go through the same checks, so without the prefix the user could
// not tell which of the two to mend. The training data here is sound, and the faults cover both
// ways of giving validation data, a table and a source.
TEST_F(ActivityClassifier, SaysThatAFaultOfTheValidationDataIsOne) {
  const DataSource training = recorded("train", 2);
  folder.write("check/walk/a.csv", "x,z\n1,2\n");
  const struct {
    VxActivityClassifier::ModelParameters parameters;
    std::string message;
  } cases[] = {
      {{.validationData = recordingsTable({{}}, {{}}, {"a"})},
       "The validation data cannot be used. Feature column x is empty on row 0 of input data table."},
      {{.validationData = recordingsTable({{1}, {1}}, {{1}, {2, 3}}, {"a", "b"})},
       "The validation data cannot be used. Feature sample counts are different betweeen y and x on row 1 of input "
       "data table."},
      {{.validationDataSource = DataSource::labeledDirectories(folder / "check")},
       "The validation data cannot be used. Feature column 'y' not present in file '"},
  };
  for (const auto& [parameters, message] : cases) {
    std::string refusal;
    // A fault in the validation data ends the construction with an exception, unlike one in later
    // evaluation data, which is reported in the metrics.
    static_cast<void>(outputOf([&] {
      refusal = messageOf<QuenfoldError>(
          [&] { return VxActivityClassifier(training, sensors, std::nullopt, std::nullopt, parameters); });
      return 0;
    }));
    EXPECT_THAT(refusal, StartsWith(message));
  }
}

// Only the iterations are set, so the other two lines show the defaults. Without validation data
// the text has no validation section at all.
TEST_F(ActivityClassifier, DescribesItselfWithItsParametersAndMetrics) {
  const VxActivityClassifier classifier = trained(recorded("train", 3), {.maximumIterations = 4});
  const std::string text = classifier.description();
  EXPECT_THAT(text, StartsWith("ActivityClassifier\n\nParameters\nBatch Size: Optional(32)\nMax Iterations: "
                               "Optional(4)\nPrediction Window: Optional(100)\n\nPerformance on Training Data\n"));
  EXPECT_THAT(text, Not(HasSubstr("Validation")));
  EXPECT_EQ(classifier.debugDescription(), text);
  // The description comes wrapped in a std::any; the cast throws if it holds anything but a
  // std::string.
  EXPECT_EQ(std::any_cast<std::string>(classifier.trellenDescription()), text);
  // Asking for validation metrics that do not exist gives metrics with an error and does not
  // throw.
  EXPECT_EQ(classifier.validationMetrics().error()->reason(),
            "Validation data has not been provided as a model training parameter or auto generated by the model. "
            "Please provide validation data or initialize the model with at least fifty training samples.");
}

// The written model takes one window at a time, each feature as an array of the window's length.
// The recordings are therefore exactly as long as the window, 40 samples.
TEST_F(ActivityClassifier, WritesAModelThatPredictsEachWindowAlone) {
  const VxActivityClassifier classifier = trained(recorded("train", 4), {.predictionWindowSize = 40});
  std::vector<Sample> samples;
  for (const std::string label : {"walk", "rest"}) {
    const VxDataTable table = recording(label, 40);
    // One window covers the whole recording, so the label of its first sample is the label of the
    // window and can be compared with the model's answer.
    samples.push_back({{{"x", table.column<double>("x").toArray()}, {"y", table.column<double>("y").toArray()}},
                       classifier.predictions(table).front()});
  }
  expectSameModelFromFile(classifier, samples);

  // The path ends in a slash and so names a folder; the file in it is then expected under the name
  // "ActivityClassifier.vxmodel".
  classifier.writeToFile(folder / "out/");
  // The written file is compiled first, and it is the compiled model that gets loaded.
  const VxModel model =
      VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(folder / "out/ActivityClassifier.vxmodel"));
  EXPECT_EQ(model.metadata().shortDescription, "A model trained using Quenfold for use with Inferra.");
  EXPECT_EQ(model.metadata().version, "1");
}

// Columns of whole numbers are accepted for prediction and must give the same labels as the same
// values held as doubles. The 20 samples fill exactly one window.
TEST_F(ActivityClassifier, PredictsSamplesThatAreWholeNumbersAsDoubles) {
  const VxActivityClassifier classifier = trained(recorded("train", 3), {.predictionWindowSize = 20});
  const std::vector<std::int64_t> x{0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1};
  const std::vector<std::int64_t> y(x.size(), 1);
  std::vector<double> xs(x.begin(), x.end());
  std::vector<double> ys(y.begin(), y.end());
  const VxDataTable wholeNumbers{{"x", VxUntypedColumn(x)}, {"y", VxUntypedColumn(y)}};
  const VxDataTable doubles{{"x", VxUntypedColumn(xs)}, {"y", VxUntypedColumn(ys)}};
  EXPECT_EQ(classifier.predictions(wholeNumbers), classifier.predictions(doubles));
  EXPECT_EQ(classifier.predictions(wholeNumbers, true), classifier.predictions(doubles, true));
}

// Predictions by sample and by window have to refuse alike, so each case is tried both ways. A
// missing sample is refused here, although the loader reads a missing one in a file as 0.
TEST_F(ActivityClassifier, RefusesTablesItCannotPredict) {
  const VxActivityClassifier classifier = trained(recorded("train", 3), {});
  const struct {
    VxDataTable table;
    std::string message;
  } cases[] = {
      {{{"x", VxUntypedColumn{"up", "down"}}, {"y", VxUntypedColumn{1.0, 2.0}}}, "x type is not a Double.\n"},
      {{{"x", {1.0}}}, "Feature data column name 'y' is not present in the data table. "},
      {{{"x", VxUntypedColumn{VxDataValue(), VxDataValue(2.0)}}, {"y", VxUntypedColumn{1.0, 2.0}}},
       "The data to predict from cannot be used. The sample in row 0 of feature column 'x' is missing."},
      // One sample that is not finite would decide its window's class alone.
      {{{"x", VxUntypedColumn{1.0, 2.0, NAN}}, {"y", VxUntypedColumn{1.0, 2.0, 3.0}}},
       "The data to predict from cannot be used. The sample in row 2 of column 'x', nan, is not a finite number."},
      {{{"x", VxUntypedColumn{1.0, 2.0}}, {"y", VxUntypedColumn{-INFINITY, 2.0}}},
       "The data to predict from cannot be used. The sample in row 0 of column 'y', -inf, is not a finite number."},
  };
  for (const auto& [table, message] : cases) {
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return classifier.predictions(table); }), message);
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return classifier.predictions(table, true); }), message);
  }

  // A recording read from a file, which is walking but for one sample.
  std::string text = recordingText("walk", 300, seed++);
  // Finds the newline before data row 50 by stepping over 50 rows from the end of the header.
  std::size_t line = text.find('\n');
  for (int row = 0; row < 50; ++row) line = text.find('\n', line + 1);
  for (const std::string odd : {"nan", "inf"}) {
    // Each round starts from the sound text. `line` stays valid for the copy, as nothing before
    // that position is changed.
    std::string broken = text;
    broken.replace(line + 1, broken.find(',', line) - line - 1, odd);
    const VxDataTable table(URL(folder.write("broken.csv", broken)));
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return classifier.predictions(table); }),
              "The data to predict from cannot be used. The sample in row 50 of column 'x', " + odd +
                  ", is not a finite number.");
  }
}

// Whole windows are counted over the samples of a class together: 150 + 150 samples of "walk" make
// 3 windows of 100, not 1 for each file, and the 60 of "rest" make none.
TEST(ActivityDataSource, SumsUpTheSamplesAndWindowsOfEachClass) {
  const TemporaryFolder folder;
  folder.write("moves/walk/a.csv", recordingText("walk", 150, 1));
  folder.write("moves/walk/b.csv", recordingText("walk", 150, 2));
  folder.write("moves/rest/c.csv", recordingText("rest", 60, 3));
  folder.write("moves/rest/notes.png", "");
  const auto source = DataSource::labeledDirectories(folder / "moves");

  const auto synopsis = source.inspect(sensors, 100, 50);
  EXPECT_THAT(synopsis.classNames(), UnorderedElementsAre("walk", "rest"));
  // The raw files include notes.png, making 4, while the count per class has the 3 recordings
  // alone.
  EXPECT_THAT(synopsis.rawFileURLs(), SizeIs(4));
  EXPECT_THAT(synopsis.recordingFileCountPerClass(), ElementsAre(Pair("rest", 1), Pair("walk", 2)));
  EXPECT_THAT(synopsis.predictionWindowCountPerClass(), ElementsAre(Pair("rest", 0), Pair("walk", 3)));
  // Durations are samples divided by the rate of 50: 150 samples last 3 seconds, 60 last 1.2, and
  // a window of 100 lasts 2.
  EXPECT_THAT(synopsis.recordingFileDurationsInSecondsPerClass()["walk"], ElementsAre(3.0, 3.0));
  EXPECT_THAT(synopsis.durationsInSecondsPerClass(), ElementsAre(Pair("rest", 1.2), Pair("walk", 6.0)));
  EXPECT_EQ(synopsis.predictionWindowDurationInSeconds(), 2.0);

  const auto annotated = DataSource::directoryWithDataAndAnnotation(folder / "moves", "a.csv", "t", "s", "e");
  // The cases also fix the order of the checks: missing features are reported before the
  // unsupported kind of source, and a bad rate before a bad window. NaN must be refused as a rate
  // too, though it is neither below nor equal to 0.
  const struct {
    DataSource source;
    std::vector<std::string> features;
    std::int64_t window;
    double rate;
    std::string message;
  } refusals[] = {
      {annotated, {}, 1, 1, "Feature column names used in the input files need to be specified."},
      {annotated, sensors, 1, 1,
       "Directory with data and annotation data source pre-train analysis is not currently support."},
      {source, sensors, 0, 0, "Sampling rate needs to be a positive value."},
      {source, sensors, 0, 1, "Prediction window size needs to be a positive value."},
      {source, sensors, 1, std::nan(""), "Sampling rate needs to be a positive value."},
  };
  for (const auto& [from, features, window, rate, message] : refusals)
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return from.inspect(features, window, rate); }), message);
}

// A recording goes into one partition as a whole, so the table has a row for each of the 20 files.
// The proportions hold within each label and not just overall.
TEST(ActivityDataSource, SplitsWholeRecordingsByTheirLabels) {
  const TemporaryFolder folder;
  for (int index = 0; index < 10; ++index) {
    folder.write("moves/walk/" + std::to_string(index) + ".csv", recordingText("walk", 5, index));
    folder.write("moves/rest/" + std::to_string(index) + ".csv", recordingText("rest", 5, index));
  }
  const auto source = DataSource::labeledDirectories(folder / "moves");
  const VxDataTable split = source.stratifiedSplit({0.8, 0.2}, 7, sensors, "label", "recordingFile");
  ASSERT_EQ(split.size().rows, 20) << split;
  for (const std::string label : {"walk", "rest"}) {
    const VxDataTable ofLabel = split[split["label"] == VxDataValue(label)];
    // Partitions are numbered from 0, so the sum counts the rows in partition 1: 0.2 of 10
    // recordings is 2.
    EXPECT_EQ(ofLabel.column<std::int64_t>("partition").sum(), 2) << label;
  }
  // The same seed must give the same split when the folder is read again.
  EXPECT_EQ(split.column<std::int64_t>("partition").toArray(),
            source.stratifiedSplit({0.8, 0.2}, 7, sensors, "label", "recordingFile")
                .column<std::int64_t>("partition")
                .toArray());
  // The seed of -1 is what the message calls negative; it is refused instead of being wrapped into
  // a large unsigned number.
  EXPECT_THAT(
      messageOf<QuenfoldError>([&] { return source.stratifiedSplit({0.8}, -1, sensors, "label", "recordingFile"); }),
      HasSubstr("negative"));
}

}  // namespace
}  // namespace quenfold::test
