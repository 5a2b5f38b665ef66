/*
 * Turns the arguments of "train" into a trained word tagger. Options and both tables are read and
 * checked first, then the label classes are numbered and the chain is trained on those numbers,
 * and last the metrics are recorded on the finished model. The order of the class names in the
 * task must match the numbers used as tags, and both come from the same `Classes`.
 */
#include <utility>

#include "Learners/Text/TextColumns.hpp"
#include "Learners/Text/TextLearners.hpp"
#include "Learners/Text/TextTraining.hpp"
#include "Learners/Text/TrainedTagger.hpp"

namespace quenfold::ulmoq {
namespace {

/// Time and memory grow with the square of the number of labels. More than this is taken for a mix-up of the columns.
constexpr std::size_t mostLabels = 4096;

Classes labelsIn(const TaggedSentences& sentences, const inferra::TextTask& task) {
  // Checked before the classes are counted, so that the message speaks of absent tokens and not of
  // too few labels.
  if (sentences.tokens.elements().size() == 0)
    throw Error("Column '{}' holds no token to learn from.", quotation(task.input));
  // One label is enough for a tagger, whereas `classesOf` asks for two by default.
  Classes classes = classesOf(sentences.labels.elements(), task.output, 1);
  if (classes.count() > mostLabels) {
    throw Error("Column '{}' holds {} different labels, but a word tagger can learn at most {}.",
                quotation(task.output), classes.count(), mostLabels);
  }
  return classes;
}

inferra::WordTagger trainTagger(const TaggedSentences& sentences, inferra::TextTask task) {
  const Classes classes = labelsIn(sentences, task);
  task.labels = namesOf(classes);

  Corpus corpus{task.tokenizer};
  std::vector<std::vector<std::uint32_t>> tags;
  const std::span<const std::uint64_t> offsets = sentences.tokens.offsets();
  for (std::size_t row = 0; row < sentences.tokens.size(); ++row) {
    corpus.texts.push_back(textsAt(sentences.tokens, row));
    // The offsets of the tokens also cut up the labels, because `TaggedSentences` has made sure
    // that they agree. With offsets 0, 2, 5, row 1 takes class numbers 2 to 4.
    tags.emplace_back(classes.ofRow.data() + offsets[row], classes.ofRow.data() + offsets[row + 1]);
  }
  return {std::move(task), trainTagChain(corpus, tags, classes.count())};
}

}  // namespace

std::unique_ptr<TrainedModel> learnWordTagger(const Parameters& arguments) {
  arguments.allowOnly({"data", "token_column", "label_column", "validation_data", "validation_token_column",
                       "validation_label_column", "options"});
  Options options(arguments, "options");
  static_cast<void>(options.choice("algorithm", {"crf"}));
  const inferra::TextTask task{arguments.get<std::string>("token_column"), arguments.get<std::string>("label_column"),
                               tokenizerFor(options)};
  options.finish();

  const TaggedSentences training(tableWithRows(arguments), task);
  std::optional<TaggedSentences> validation;
  if (const auto table = validationOf(arguments).table) {
    const inferra::TextTask named = validationTaskOf(arguments, "validation_token_column", task);
    // The validation table is read before training starts, so an unusable one fails without the
    // cost of a training run. Only this reading uses the caller's other column names; the model
    // keeps those of `task`.
    aboutValidation([&] { validation.emplace(*table, named); });
  }

  auto model = std::make_unique<TrainedTagger>(trainTagger(training, task));
  model->record("training_", training);
  if (validation) aboutValidation([&] { model->record("validation_", *validation); });
  return model;
}

}  // namespace quenfold::ulmoq
