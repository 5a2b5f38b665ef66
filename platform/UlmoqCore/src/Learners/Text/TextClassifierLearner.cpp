/*
 * Learns a text classifier from a table and wraps it as a model that can predict and be evaluated.
 * The options are turned into a training function first; the tables are then read, the texts
 * tokenised and the labels numbered, and only then does that function run. The resulting scorer
 * and the task, which holds the column names, the tokenizer and the labels, form one immutable
 * classifier that the model shares with its predictor.
 */
#include <algorithm>
#include <functional>
#include <utility>

#include <Inferra/Text/TextClassifier.hpp>
#include <Kembrik/Parallel.hpp>

#include "Learners/Text/TextColumns.hpp"
#include "Learners/Text/TextLearners.hpp"
#include "Learners/Text/TextTraining.hpp"
#include "Learners/TrainedClassifier.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::TextClassifier;

constexpr std::size_t textsPerBlock = 32;

class TrainedTextClassifier final : public TrainedClassifier {
 public:
  TrainedTextClassifier(const inferra::TextTask& task, TextClassifier::Scorer scorer)
      : TrainedClassifier(task.output, {{"features", List{task.input}}}),
        classifier_(std::make_shared<const TextClassifier>(task, std::move(scorer))) {}

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return classifier_; }

  // Only "predict" tolerates missing texts; other methods go to the base class with their
  // arguments unchanged.
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override {
    return method == "predict" ? predictPresent(arguments) : TrainedClassifier::call(method, arguments);
  }

 private:
  /// Predicts the texts that are there, and puts missing cells back between the answers.
  [[nodiscard]] Column predictPresent(Parameters arguments) const {
    const std::string& name = classifier_->task().input;
    const Column texts = textColumn(arguments.get<Table>("data"), name);
    const Rows present = rowsWhere(texts.size(), [&](std::size_t row) { return !texts.isMissing(row); });
    // `arguments` is a copy, so the caller's table stays as it was.
    arguments.set("data", Table{{name, texts.take(present)}});

    // If the second of three texts is missing, `present` is 0, 2 and this becomes 0, noRow, 1,
    // which spreads the two answers over three rows again.
    Rows answerOfRow = filled(texts.size(), noRow);
    for (Row answer = 0; answer < present.size(); ++answer) answerOfRow[present[answer]] = answer;
    // The base class is named outright, since a plain call would come back to this override and
    // never end.
    return TrainedClassifier::call("predict", arguments)->as<Column>().take(answerOfRow);
  }

  [[nodiscard]] ClassPredictions classify(const Table& table, Probabilities probabilities) const override {
    const inferra::TextTask& task = classifier_->task();
    const Column& texts = completeTextColumn(table, task.input);
    // When probabilities are not wanted this is zero, so their vector stays empty and the copy
    // below does nothing.
    const std::size_t kept = probabilities == Probabilities::wanted ? task.labels.size() : 0;
    ClassPredictions predictions{
        {List(task.labels.begin(), task.labels.end()), std::vector<std::uint32_t>(texts.size())},
        std::vector<double>(texts.size() * kept)};
    // Blocks can run at the same time because each row writes only its own elements. With three
    // labels, row 2 fills probabilities 6 to 8.
    kembrik::parallelBlocks(texts.size(), textsPerBlock, [&](std::size_t begin, std::size_t end) {
      for (std::size_t row = begin; row < end; ++row) {
        const std::vector<double> ofLabel = classifier_->probabilities(texts.text(row));
        predictions.chosen.ofRow[row] = static_cast<std::uint32_t>(inferra::positionOfLargest(ofLabel));
        std::copy_n(ofLabel.begin(), kept, predictions.probabilities.data() + row * kept);
      }
    });
    return predictions;
  }

  std::shared_ptr<const TextClassifier> classifier_;
};

using Algorithm = std::function<TextClassifier::Scorer(const Corpus&, const TextLabels&)>;

Algorithm transferLearningIn(Options& options) {
  enum Embedding { static_, dynamic, custom };
  // The choice is a position in this list, so the enum must keep the same order.
  const std::size_t embedding = options.choice("embedding", {"static", "dynamic", "custom"});
  if (embedding != custom) {
    // Captures by value, because the function is called after this one has returned.
    return [=](const Corpus& corpus, const TextLabels& labels) {
      return trainSubwords(corpus, labels, embedding == dynamic);
    };
  }
  const auto path = options.find<std::string>("customEmbeddingURL");
  if (!path) throw Error("A custom embedding needs the option 'customEmbeddingURL'.");
  return [=](const Corpus& corpus, const TextLabels& labels) { return trainOnEmbedding(corpus, labels, *path); };
}

Algorithm algorithmIn(Options& options) {
  enum Name { maxent, crf, transfer };
  switch (options.choice("algorithm", {"maxent", "crf", "transfer"})) {
    case maxent: return trainMaxEnt;
    case crf: return trainCueChain;
    default: return transferLearningIn(options);
  }
}

/// The text and label columns of the table to validate on, checked, under the task's names. Rows held out of "data"
/// have those names already; the caller's "validation_data" table may have others.
Table underTaskNames(const Table& validation, const inferra::TextTask& task, const Parameters& arguments) {
  const bool isCallers = validationOf(arguments).table.has_value();
  const inferra::TextTask named = isCallers ? validationTaskOf(arguments, "validation_text_column", task) : task;
  const Column& texts = completeTextColumn(validation, named.input);
  const Column& labels = completeTextColumn(validation, named.output);
  // The columns are checked before this shortcut, so a table that already has the right names is
  // checked too.
  if (named.input == task.input && named.output == task.output) return validation;
  return Table{{task.input, texts}, {task.output, labels}};
}

// The tokens are views into `texts`, which must therefore outlive the corpus.
Corpus corpusOf(const Column& texts, const inferra::Tokenizer& tokenizer) {
  Corpus corpus{tokenizer, std::vector<std::vector<std::string_view>>(texts.size())};
  kembrik::parallelFor(texts.size(), [&](std::size_t row) { corpus.texts[row] = tokenizer.tokens(texts.text(row)); });
  return corpus;
}

}  // namespace

std::unique_ptr<TrainedModel> learnTextClassifier(const Parameters& arguments) {
  arguments.allowOnly({"data", "text_column", "label_column", "validation_data", "validation_text_column",
                       "validation_label_column", "options"});
  Options options(arguments, "options");
  // A custom embedding without its URL fails here, before any table is read.
  const Algorithm train = algorithmIn(options);
  inferra::TextTask task{arguments.get<std::string>("text_column"), arguments.get<std::string>("label_column"),
                         tokenizerFor(options)};
  options.finish();

  auto [training, validation] = trainingTablesOf(arguments, task.output);
  if (validation) validation = aboutValidation([&] { return underTaskNames(*validation, task, arguments); });
  Classes classes = classesOf(textColumn(training, task.output), task.output);
  // The labels must be in the task before the model is built, since `classify` takes the class
  // names and their number from the classifier's task.
  task.labels = namesOf(classes);

  // The corpus lives only for this statement, while `training`, which owns its text, lasts to the
  // end of the function. Braces evaluate from left to right, so the classes are counted before
  // their rows are moved out.
  auto model = std::make_unique<TrainedTextClassifier>(
      task, train(corpusOf(completeTextColumn(training, task.input), task.tokenizer),
                  {classes.count(), std::move(classes.ofRow)}));
  model->record("training_", training);
  if (validation) aboutValidation([&] { model->record("validation_", *validation); });
  return model;
}

}  // namespace quenfold::ulmoq
