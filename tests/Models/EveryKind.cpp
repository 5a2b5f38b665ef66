/*
 * Builds the list of model kinds, each with a name, a function that makes probes and a function
 * that trains a small model and answers those probes through the trainer itself. A probe holds the
 * model's named inputs and, for most kinds, a subject: the same question in the form the trainer
 * takes, such as a text or a file path. Probes must be made first, as training receives them and
 * gives its answers in their order. Where a runtime prediction differs in form from the trainer's
 * answer, the kind adds a function that converts it. The functions at the end turn values and
 * predictions into text.
 */
#include "Models/EveryKind.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <Kembrik/Random.hpp>

#include <quenfold/quenfold.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/SampleTables.hpp"
#include "Models/SampleTexts.hpp"
#include "Models/Tasks/SoundClassification/FeatureTable.hpp"
#include "Support/DrawnShapes.hpp"
#include "Support/SoundFiles.hpp"

namespace quenfold::test {
namespace {

using testing::AllOf;
using testing::Ge;
using testing::Le;
using testing::StartsWith;

// The tabular kinds.

const std::vector<std::string> tabularFeatures{"x", "n", "colour"};

/// The rows that every tabular model is asked about.
VxDataTable tabularProbeTable() { return shapesTable(8, 5); }

// Makes one probe per table row, keyed by column name. The subject stays empty because the trainer
// is asked about the whole table at once, so the rows must keep the order in which training reads
// its predictions.
std::vector<Probe> tabularProbes(const TemporaryFolder&) {
  const VxDataTable table = tabularProbeTable();
  std::vector<Probe> probes;
  for (std::int64_t row = 0; row < table.size().rows; ++row) {
    Probe& probe = probes.emplace_back();
    for (const std::string& name : tabularFeatures) probe.inputs[name] = featureValueOfCell(table[name][row]);
  }
  return probes;
}

// One template serves classifiers and regressors. The trainer's base class selects the target
// column and the error measure at compile time, since neither sort of metrics need offer the
// other's method.
template <class Trainer>
Kind tabular(std::string name) {
  // Being a compile-time constant, this can be read inside the lambda below without a capture.
  constexpr bool classifies = std::is_base_of_v<_ClassifierTrainer, Trainer>;
  const auto train = [](const TemporaryFolder&, const std::vector<Probe>&) {
    const Trainer trainer(shapesTable(200), classifies ? "size" : "amount", tabularFeatures);
    // The error is measured on a table generated separately from the 200 training rows: at most
    // 0.15 for a classifier, at most 1 for a regressor.
    const VxDataTable unseen = shapesTable(60, 2);
    if constexpr (classifies)
      EXPECT_THAT(trainer.evaluation(unseen).classificationError(), AllOf(Ge(0), Le(0.15)));
    else
      EXPECT_THAT(trainer.evaluation(unseen).rootMeanSquaredError(), AllOf(Ge(0), Le(1)));
    EXPECT_THAT(trainer.description(), StartsWith(trainer._model()->type().description() + "\n\nParameters\n"));

    // The writer captures the trainer by value because it is called after this function has
    // returned, when a reference would dangle.
    Trained trained{trainer.model(),
                    [trainer](const URL& url, const VxModelMetadata& data) { trainer.write(url, data); }};
    trained.description = trainer.description();
    // Generates the probe table again instead of using the probes passed in, so tabularProbeTable
    // must return the same rows on each call.
    const VxUntypedColumn predictions = trainer.predictions(tabularProbeTable());
    for (std::int64_t row = 0; row < predictions.count(); ++row)
      trained.answers.push_back(featureValueOfCell(predictions[row]));
    return trained;
  };
  return {std::move(name), tabularProbes, train};
}

// The recommender.

VxDataTable interactions() {
  // Twelve interactions of five users with four items. User 1 has A and B, user 5 has C and D. The
  // ratings are in the table, but the recommender is given only the user and item columns.
  return {{"user", {1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5}},
          {"item", {"A", "B", "A", "B", "C", "B", "C", "A", "B", "C", "C", "D"}},
          {"rating", {5, 3, 4, 1, 2, 4, 5, 2, 5, 1, 4, 4}}};
}

Kind recommender() {
  const auto probes = [](const TemporaryFolder&) {
    // The map sorts by user, so the probes run from user 1 to user 5 whatever the row order. User
    // 1 becomes the items A and B, a count of 2 and the subject "1".
    std::map<std::int64_t, std::vector<std::string>> histories;
    for (const auto& row : interactions().rows())
      histories[*row["user"]->intValue()].push_back(*row["item"]->stringValue());
    std::vector<Probe> made;
    for (const auto& [user, items] : histories)
      made.push_back({{{"items", items}, {"count", 2}}, std::to_string(user)});
    return made;
  };
  const auto train = [](const TemporaryFolder&, const std::vector<Probe>& probes) {
    const VxRecommender trained(interactions(), "user", "item");
    const VxRecommenderMetrics metrics = trained.evaluation(interactions(), "user", "item", std::nullopt, {1}, false);
    // The five rows match the five users in the table.
    EXPECT_EQ(metrics.precisionRecall().size().rows, 5);

    // The description is left unset here, unlike in the other kinds.
    Trained result{trained.model(),
                   [trained](const URL& url, const VxModelMetadata& data) { trained.write(url, data); }};
    // The trainer is asked by user number, read back from the subject, while the model gets that
    // user's items. Both are asked for two items, and the 2 here must match the count in the
    // probe.
    for (const Probe& probe : probes) {
      std::vector<std::string> items;
      const VxDataTable found = trained.recommendations({std::stoll(probe.subject)}, 2);
      for (std::int64_t row = 0; row < found.size().rows; ++row) items.push_back(*found["item"][row].stringValue());
      result.answers.emplace_back(items);
    }
    return result;
  };
  return {"Recommender", probes, train};
}

// The kinds that take texts.

std::vector<Probe> textProbes(const TemporaryFolder&) {
  // Input and subject are the same text. The set includes an empty text and one with accented
  // letters, written as escapes so that the encoding of the source file does not matter.
  std::vector<Probe> probes;
  for (const std::string text : {"the striker scored a goal", "a storm and rain today", "pasta from the oven",
                                 "I think", "", "caf\u00e9 r\u00e9feree league"})
    probes.push_back({{{"text", text}}, text});
  return probes;
}

Kind textClassifier(std::string name, VxTextClassifier::ModelAlgorithmType algorithm) {
  // The algorithm is captured by value because the lambda is stored in the kind and runs after
  // this function has returned.
  const auto train = [algorithm](const TemporaryFolder&, const std::vector<Probe>& probes) {
    const VxTextClassifier classifier(topics(30, 1),
                                      {VxTextClassifier::ModelParameters::ValidationData::split(), algorithm});
    // Evaluation uses texts from a separate call to topics, and at most one in ten may be labelled
    // wrongly.
    EXPECT_THAT(classifier.evaluation(topics(10, 2)).classificationError(), AllOf(Ge(0), Le(0.1)));
    EXPECT_THAT(classifier.description(), StartsWith("TextClassifier\n\nParameters\n"));

    Trained trained{classifier.model(),
                    [classifier](const URL& url, const VxModelMetadata& data) { classifier.write(url, data); }};
    trained.description = classifier.description();
    for (const Probe& probe : probes) trained.answers.emplace_back(classifier.prediction(probe.subject));
    return trained;
  };
  return {std::move(name), textProbes, train};
}

Kind wordTagger() {
  const auto probes = [](const TemporaryFolder&) {
    std::vector<Probe> made;
    // The last list is empty, so the tagger is also asked about a text without tokens. The subject
    // joins the tokens with a control character, which keeps it distinct from a text with spaces.
    for (const std::vector<std::string>& tokens :
         std::vector<std::vector<std::string>>{{"we", "met", "q77", "today"}, {"met", "\u00e9mile"}, {"x1"}, {}})
      made.push_back({{{"text", tokens}}, fmt::format("{}", fmt::join(tokens, "\x1f"))});
    return made;
  };
  const auto train = [](const TemporaryFolder&, const std::vector<Probe>& probes) {
    const VxWordTagger tagger(sentences(120, 1), {VxWordTagger::ModelParameters::ValidationData::none()});
    EXPECT_THAT(tagger.evaluation(sentences(20, 2)).taggingError(), AllOf(Ge(0), Le(0.05)));
    EXPECT_THAT(tagger.description(), StartsWith("WordTagger\n\nParameters\n"));

    Trained trained{tagger.model(), [tagger](const URL& url, const VxModelMetadata& data) { tagger.write(url, data); }};
    trained.description = tagger.description();
    // The tokens come from the probe's input and not from its subject, which holds them joined
    // into one string.
    for (const Probe& probe : probes)
      trained.answers.emplace_back(tagger.prediction(probe.inputs.at("text").stringsValue()));
    return trained;
  };
  return {"WordTagger", probes, train};
}

Kind wordEmbedding() {
  const auto probes = [](const TemporaryFolder&) {
    std::vector<Probe> made;
    // The two spellings of the accented word look alike but differ in bytes: one has a single
    // accented letter, the other an e followed by a combining accent. Only the first is in the
    // embedding, and "unknown" is not there in any form.
    for (const std::string word : {"rain", "caf\u00e9", "cafe\u0301", "unknown"})
      made.push_back({{{"text", word}}, word});
    return made;
  };
  const auto train = [](const TemporaryFolder&, const std::vector<Probe>& probes) {
    const VxWordEmbedding embedding(
        {{"rain", {1, 0, 0.5}}, {"storm", {0.9, 0.1, 0.4}}, {"caf\u00e9", {0, 1, 0}}, {"pasta", {0.1, 0.9, -0.2}}});
    // "storm" differs from "rain" by 0.1 in each of the three numbers, a distance of about 0.17,
    // while the other two words are more than 1.4 away. The word itself must not be returned as
    // its own neighbour.
    EXPECT_EQ(embedding.prediction("rain", 1).at(0).first, "storm");
    EXPECT_THAT(embedding.description(), StartsWith("WordEmbedding\n"));

    Trained trained{embedding.model(),
                    [embedding](const URL& url, const VxModelMetadata& data) { embedding.write(url, data); }};
    trained.description = embedding.description();
    for (const Probe& probe : probes) {
      const auto vector = embedding.vector(probe.subject);
      // A word without a vector still adds an empty value, so answers and probes stay paired by
      // position.
      trained.answers.push_back(vector ? VxFeatureValue(*vector) : VxFeatureValue());
    }
    return trained;
  };
  return {"WordEmbedding", probes, train};
}

Kind gazetteer() {
  const auto probes = [](const TemporaryFolder&) {
    std::vector<Probe> made;
    // These are edge cases of lookup: "Amazon" stands in two lists, the town is spelled with a
    // combining accent where the list has a single letter, "nile" differs in case, and the last
    // text is empty.
    for (const std::string text : {"Nile", "Amazon", "cafe\u0301 town", "nile", ""})
      made.push_back({{{"text", text}}, text});
    return made;
  };
  const auto train = [](const TemporaryFolder&, const std::vector<Probe>& probes) {
    const VxGazetteer lists(
        VxGazetteer::Dictionary{{"river", {"Nile", "Amazon"}}, {"company", {"Amazon"}}, {"city", {"caf\u00e9 town"}}});
    EXPECT_THAT(lists.description(), StartsWith("Gazetteer\n"));

    Trained trained{lists.model(), [lists](const URL& url, const VxModelMetadata& data) { lists.write(url, data); }};
    trained.description = lists.description();
    for (const Probe& probe : probes) trained.answers.emplace_back(lists.prediction(probe.subject));
    return trained;
  };
  // The runtime answers a text of no list with nothing, which the gazetteer gives as an empty label.
  const auto label = [](const VxPrediction& answer) {
    return answer.value.isMissing() ? VxFeatureValue("") : answer.value;
  };
  return {"Gazetteer", probes, train, label};
}

// The kinds that take images and sounds.

/// Images of one shape each, the same every time.
std::vector<Probe> shapeProbes(const TemporaryFolder& folder, int width, int height) {
  std::filesystem::create_directories(folder / "probes");
  // The numbers are centre, width and height. The third box spans 34 to 46 by 24 to 36: it fits a
  // 64 by 48 image, but only its corner shows in one of 40 by 30. The last drawing has no shape at
  // all.
  const std::vector<std::vector<Shape>> drawings{
      {{"box", 16, 14, 18, 14}}, {{"disc", 20, 16, 16, 16}}, {{"box", 40, 30, 12, 12}}, {}};
  std::vector<Probe> probes;
  for (std::size_t index = 0; index < drawings.size(); ++index) {
    const std::string file = drawShapes(folder / fmt::format("probes/{}.png", index), width, height, drawings[index]);
    // The model receives decoded pixels and the trainer a path, both from the same file.
    probes.push_back({{{"image", pixelsOf(file)}}, file});
  }
  return probes;
}

Kind imageClassifier() {
  const auto train = [](const TemporaryFolder& folder, const std::vector<Probe>& probes) {
    // The fixed seed gives the same training shapes on each run.
    kembrik::Random random(1);
    LabeledFiles images;
    for (const std::string label : {"box", "disc"}) {
      // The spaces and umlauts in folder and file names make training read paths that are not
      // plain ASCII.
      std::filesystem::create_directories(folder / ("Bilder \u00e4/" + label));
      for (int index = 0; index < 6; ++index) {
        // Braces evaluate their elements from left to right, which fixes the order of the random
        // draws. Within these ranges the shape stays inside the picture: at the extremes it spans
        // 3 to 37 of 40 across and 3 to 27 of 30 down.
        const Shape shape{label, random.uniform(15, 25), random.uniform(12, 18), random.uniform(14, 24), 18};
        images[label].push_back(
            drawShapes(folder / fmt::format("Bilder \u00e4/{}/{} \u00fc.png", label, index), 40, 30, {shape}));
      }
    }
    const VxImageClassifier classifier(images);
    // The images evaluated are the training images, so this shows that the labels were learned,
    // not how well the model generalises.
    EXPECT_THAT(classifier.evaluation(images).classificationError(), AllOf(Ge(0), Le(0.1)));
    EXPECT_THAT(classifier.description(), StartsWith("ImageClassifier\n\nParameters\n"));

    Trained trained{classifier.model(),
                    [classifier](const URL& url, const VxModelMetadata& data) { classifier.write(url, data); }};
    trained.description = classifier.description();
    for (const Probe& probe : probes) trained.answers.emplace_back(classifier.prediction(URL(probe.subject)));
    return trained;
  };
  return {"ImageClassifier", [](const TemporaryFolder& folder) { return shapeProbes(folder, 40, 30); }, train};
}

Kind objectDetector() {
  const auto train = [](const TemporaryFolder& folder, const std::vector<Probe>& probes) {
    kembrik::Random random(1);
    std::filesystem::create_directories(folder / "Szenen \u00e9");
    std::string annotations;
    for (int index = 0; index < 4; ++index) {
      // The labels alternate between box and disc. Positions are limited so that the whole shape
      // is visible: 9 to 55 of 64 across and 8 to 40 of 48 down.
      const Shape shape{index % 2 ? "disc" : "box", random.uniform(16, 48), random.uniform(14, 34), 14, 12};
      const std::string name = fmt::format("{} \u00fc.png", index);
      drawShapes(folder / ("Szenen \u00e9/" + name), 64, 48, {shape});
      // Doubled braces are literal braces to the formatter. An entry starts with a comma unless
      // the text is still empty, so the first has none and the brackets added after the loop
      // complete a JSON array.
      annotations += fmt::format(
          R"({}{{"imagefilename": "{}", "annotation": [{{"label": "{}", "coordinates": {{"x": {}, "y": {}, "width": {}, "height": {}}}}}]}})",
          annotations.empty() ? "" : ",", name, shape.label, shape.x, shape.y, shape.width, shape.height);
    }
    folder.write("Szenen \u00e9/annotations.json", "[" + annotations + "]");
    const auto source = VxObjectDetector::DataSource::directoryWithImagesAndJsonAnnotation(folder / "Szenen \u00e9");
    // The origin must agree with the annotations, whose x and y are the middle of a shape; read as
    // a corner, every box would be shifted by half its size.
    const VxObjectDetector detector(source, VxObjectDetector::Origin::center, {.batchSize = 4, .maxIterations = 12});
    // After so few iterations no accuracy is demanded: the bounds accept any precision from 0 to
    // 1.
    EXPECT_THAT(detector.evaluation(source).meanAveragePrecision().IoU50, AllOf(Ge(0), Le(1)));
    EXPECT_THAT(detector.description(), StartsWith("ObjectDetector\n\nParameters\n"));

    Trained trained{detector.model(),
                    [detector](const URL& url, const VxModelMetadata& data) { detector.write(url, data); }};
    trained.description = detector.description();
    // Only the labels are kept, in the order found; boxes and confidences are dropped. The reader
    // below reduces a runtime prediction to the same list, so the two can be compared.
    for (const Probe& probe : probes) {
      std::vector<std::string> labels;
      for (const auto& found : detector.prediction(URL(probe.subject))) labels.push_back(found.label);
      trained.answers.emplace_back(labels);
    }
    return trained;
  };
  const auto labelsFound = [](const VxPrediction& answer) {
    std::vector<std::string> labels;
    for (const VxScoredLabel& found : answer.scores) labels.push_back(found.label.stringValue());
    return VxFeatureValue(labels);
  };
  return {"ObjectDetector", [](const TemporaryFolder& folder) { return shapeProbes(folder, 64, 48); }, train,
          labelsFound, false};
}

/// A hum or a hiss of one second, which is one window of the classifier.
std::string sound(const TemporaryFolder& folder, const std::string& name, bool hums, int variant) {
  // Names contain subfolders, such as "probes/0.wav", so the parent folders are created first.
  std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
  const int rate = 16000;
  // As many samples as the rate make one second. Training uses variants 0 to 3 and the probes 10
  // to 13, so tone gets 140 to 200 in training but 340 and 380 in the probes, and no probe repeats
  // a training sound.
  return writeSound(folder / name, hums ? tone(140 + 20 * variant, rate, rate) : noise(rate, 7 + variant), rate);
}

Kind soundClassifier() {
  const auto probes = [](const TemporaryFolder& folder) {
    std::vector<Probe> made;
    for (int index = 0; index < 4; ++index) {
      const std::string file = sound(folder, fmt::format("probes/{}.wav", index), index % 2 == 0, 10 + index);
      // The model takes computed features and not sound, so the file goes through the feature
      // table first.
      const VxDataTable table = generateTable({{"probe", {URL(file)}}}, 0.5);
      // The probe below uses row 0 alone, so a sound that gave more rows would be only partly
      // represented.
      EXPECT_EQ(table.size().rows, 1) << file;
      made.push_back({{{"features", table["features"][0].multiArrayValue()->vxMultiArray()}}, file});
    }
    return made;
  };
  const auto train = [](const TemporaryFolder& folder, const std::vector<Probe>& probes) {
    LabeledFiles sounds;
    for (const std::string label : {"hiss", "hum"})
      for (int index = 0; index < 4; ++index)
        sounds[label].push_back(
            sound(folder, fmt::format("Kl\u00e4nge/{}/{} \u00df.wav", label, index), label == "hum", index));
    const VxSoundClassifier classifier(sounds);
    EXPECT_THAT(classifier.evaluation(sounds).classificationError(), AllOf(Ge(0), Le(0.1)));
    EXPECT_THAT(classifier.description(), StartsWith("SoundClassifier\n\nParameters\n"));

    Trained trained{classifier.model(),
                    [classifier](const URL& url, const VxModelMetadata& data) { classifier.write(url, data); }};
    trained.description = classifier.description();
    // The trainer takes a list of files, and the list here has one, so the first answer is the one
    // wanted.
    for (const Probe& probe : probes) trained.answers.emplace_back(classifier.predictions({URL(probe.subject)}).at(0));
    return trained;
  };
  return {"SoundClassifier", probes, train};
}

// The activity classifier.

const std::vector<std::string> sensors{"x", "y"};

/// A recording of `count` samples: a quick swing for "walk", a slow drift for "rest".
std::string recording(const TemporaryFolder& folder, const std::string& name, bool walks, int count,
                      std::uint64_t seed) {
  kembrik::Random random(seed);
  std::string text = "x,y\n";
  for (int index = 0; index < count; ++index) {
    // The swing repeats about every seven samples between -1 and 1. The drift stays below 0.01
    // over the whole recording, less than the noise of 0.05 added to it.
    const double swing = walks ? std::sin(index * 0.9) : 0.01 * index / count;
    // The y column is noise around 1 for both labels, so only x tells them apart.
    text += fmt::format("{},{}\n", swing + 0.05 * random.normal(), 1 + 0.05 * random.normal());
  }
  return folder.write(name, text);
}

Kind activityClassifier() {
  const auto probes = [](const TemporaryFolder& folder) {
    std::vector<Probe> made;
    for (int index = 0; index < 4; ++index) {
      // Forty samples equal the prediction window set in training, so a probe is exactly one
      // window. The seeds 50 to 53 are not used by any training recording.
      const std::string file = recording(folder, fmt::format("probes/{}.csv", index), index % 2 == 0, 40, 50 + index);
      const VxDataTable table{URL(file)};
      made.push_back({{{"x", table.column<double>("x").toArray()}, {"y", table.column<double>("y").toArray()}}, file});
    }
    return made;
  };
  const auto train = [](const TemporaryFolder& folder, const std::vector<Probe>& probes) {
    // A recording of 130 samples holds three whole windows of 40 and a rest of 10. The seeds are
    // 0, 10, 20, 30 for "rest" and 1, 11, 21, 31 for "walk", so no two recordings share their
    // noise.
    for (const std::string label : {"walk", "rest"})
      for (int index = 0; index < 4; ++index)
        recording(folder, fmt::format("Bewegungen \u00e4/{}/{} \u00fc.csv", label, index), label == "walk", 130,
                  10 * index + (label == "walk"));
    const auto source = VxActivityClassifier::DataSource::labeledDirectories(folder / "Bewegungen \u00e4");
    const VxActivityClassifier classifier(source, sensors, std::nullopt, std::nullopt,
                                          {.maximumIterations = 10, .predictionWindowSize = 40});
    EXPECT_THAT(classifier.evaluation(source, sensors).classificationError(), AllOf(Ge(0), Le(0.1)));
    EXPECT_THAT(classifier.description(), StartsWith("ActivityClassifier\n\nParameters\n"));

    Trained trained{classifier.model(),
                    [classifier](const URL& url, const VxModelMetadata& data) { classifier.write(url, data); }};
    trained.description = classifier.description();
    // The recording is read again from its file, and the first prediction answers for its single
    // window.
    for (const Probe& probe : probes)
      trained.answers.emplace_back(classifier.predictions(VxDataTable(URL(probe.subject))).front());
    return trained;
  };
  return {"ActivityClassifier", probes, train};
}

// Nine significant digits hide the last bits of a double, so 0.1 + 0.2 prints as 0.3, yet they are
// enough to tell any two floats apart.
std::string textOfNumber(double number) { return fmt::format("{:.9g}", number); }

// Numbers inside lists and dictionaries are shortened like single ones, because a value's own
// description might print them differently. Lists of doubles and multi-arrays share one form, so 1
// and 0.5 give "[1, 0.5]" for both, and the shape of an array does not appear.
std::string textOfValue(const VxFeatureValue& value) {
  switch (value.type()) {
    case VxFeatureType::double_: return textOfNumber(value.doubleValue());
    case VxFeatureType::doubles:
    case VxFeatureType::multiArray: {
      std::vector<std::string> numbers;
      for (const double number : value.doublesValue()) numbers.push_back(textOfNumber(number));
      return fmt::format("[{}]", fmt::join(numbers, ", "));
    }
    case VxFeatureType::dictionary: {
      std::vector<std::string> entries;
      // Entries keep the order in which the dictionary is iterated, so equal texts also depend on
      // that order.
      for (const auto& [key, number] : value.dictionaryValue()) entries.push_back(key + ": " + textOfNumber(number));
      return fmt::format("[{}]", fmt::join(entries, ", "));
    }
    default: return value.description();
  }
}

}  // namespace

// GoogleTest finds this function through the type of its argument and prints the name in place of
// the object's bytes. It has to stand outside the unnamed namespace to be usable from other files.
void PrintTo(const Kind& kind, std::ostream* stream) { *stream << kind.name; }

// The value comes first, then " | label score" for each score in the order the prediction holds
// them, so a change in ranking changes the text. Without scores the text is the value alone.
std::string textOf(const VxPrediction& prediction) {
  std::string text = textOfValue(prediction.value);
  for (const VxScoredLabel& scored : prediction.scores)
    text += fmt::format(" | {} {}", textOfValue(scored.label), textOfNumber(scored.score));
  return text;
}

const std::vector<Kind>& everyKind() {
  using Algorithm = VxTextClassifier::ModelAlgorithmType;
  using Embedding = VxTextClassifier::FeatureExtractorType;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Building it only stores names and functions; no file is written and no model trained
  // until a kind's functions are called.
  static const std::vector<Kind> kinds{
      tabular<VxBoostedTreeClassifier>("BoostedTreeClassifier"),
      tabular<VxRandomForestClassifier>("RandomForestClassifier"),
      tabular<VxDecisionTreeClassifier>("DecisionTreeClassifier"),
      tabular<VxLogisticRegressionClassifier>("LogisticRegressionClassifier"),
      tabular<VxSupportVectorClassifier>("SupportVectorClassifier"),
      tabular<VxBoostedTreeRegressor>("BoostedTreeRegressor"),
      tabular<VxRandomForestRegressor>("RandomForestRegressor"),
      tabular<VxDecisionTreeRegressor>("DecisionTreeRegressor"),
      tabular<VxLinearRegressor>("LinearRegressor"),
      recommender(),
      textClassifier("TextClassifierMaxEnt", Algorithm::maxEnt()),
      textClassifier("TextClassifierCRF", Algorithm::crf(std::nullopt)),
      textClassifier("TextClassifierStatic", Algorithm::transferLearning(Embedding::staticEmbedding())),
      textClassifier("TextClassifierDynamic", Algorithm::transferLearning(Embedding::dynamicEmbedding())),
      wordTagger(),
      wordEmbedding(),
      gazetteer(),
      imageClassifier(),
      objectDetector(),
      soundClassifier(),
      activityClassifier(),
      // A kind that is added takes its row here, and its model file and answers in the fixtures.
  };
  return kinds;
}

}  // namespace quenfold::test
