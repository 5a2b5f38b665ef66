/*
 * Benchmarks the text classifier with four algorithms and the word tagger with one. `classify` is
 * a template over the function that makes the algorithm, so each instance has the plain signature
 * that the table of algorithms needs. Both tasks read their tables before `trial.run`, which keeps
 * reading out of the other two times.
 */
#include <quenfold/Models/Tasks/TextClassification/VxTextClassifier.hpp>
#include <quenfold/Models/Tasks/WordTagging/VxWordTagger.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

using Algorithm = VxTextClassifier::ModelAlgorithmType;
using Embedding = VxTextClassifier::FeatureExtractorType;

// A function serves as the template argument because a value of a class type could be one only if
// the type is structural.
template <Algorithm (*algorithm)()>
void classify(Trial& trial) {
  const VxDataTable training = trial.readTraining();
  const VxDataColumn<std::string> texts = trial.readInputs().column<std::string>("text");
  trial.run(
      [&] {
        return VxTextClassifier(training, "text", "label",
                                {VxTextClassifier::ModelParameters::ValidationData::none(), algorithm()});
      },
      [&](const VxTextClassifier& classifier) { return VxUntypedColumn(classifier.predictions(texts)); });
}

// Within this unnamed namespace `Algorithm` is the alias above, which hides the struct of that
// name from Tasks.hpp.
Algorithm maxEnt() { return Algorithm::maxEnt(); }
Algorithm crf() { return Algorithm::crf(); }
Algorithm staticEmbedding() { return Algorithm::transferLearning(Embedding::staticEmbedding()); }
Algorithm dynamicEmbedding() { return Algorithm::transferLearning(Embedding::dynamicEmbedding()); }

void tag(Trial& trial) {
  const VxDataTable training = trial.readTraining();
  const VxDataTable inputs = trial.readInputs();
  trial.run(
      [&] {
        return VxWordTagger(training, "tokens", "labels", {VxWordTagger::ModelParameters::ValidationData::none()});
      },
      [&](const VxWordTagger& tagger) {
        std::vector<std::vector<std::string>> labels;
        // One call for each row, so the lists of labels line up with the rows of the inputs.
        for (const auto& tokens : inputs.column<std::vector<std::string>>("tokens"))
          labels.push_back(tagger.prediction(tokens));
        return VxUntypedColumn(labels);
      });
}

}  // namespace

Algorithms textAlgorithms() {
  return {
      {"text", "maxent", classify<maxEnt>},
      {"text", "crf", classify<crf>},
      {"text", "static", classify<staticEmbedding>},
      {"text", "dynamic", classify<dynamicEmbedding>},
      {"tag", "crf", tag},
  };
}

}  // namespace quenfold::bench
