/*
 * Runs a word tagger over columns of token lists and shapes its answers back into lists. The work
 * is done on the flat elements of all sentences, end to end, and the offsets of the token column
 * say which stretch belongs to which sentence. Prediction, evaluation and the tagging of raw text
 * all pass through one parallel labelling step. The model is only read there, while the recorded
 * metrics change its fields, so recording belongs before the model is shared between threads.
 */
#include "Learners/Text/TrainedTagger.hpp"

#include <algorithm>
#include <utility>

#include <Kembrik/Parallel.hpp>

#include "Learners/Text/TextColumns.hpp"
#include "Metrics/ClassificationReport.hpp"
#include "Metrics/MetricChoice.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t sentencesPerBlock = 32;

/// `elements` in lists of the same sizes as those of `lists`, and missing where they are.
Column shapedLike(const Column& lists, Column elements) {
  // Offsets and validity are copied from `lists`, so `elements` must have exactly one entry for
  // each flat element of `lists`, in the same order.
  return Column::ofLists(RawVector<std::uint64_t>(lists.offsets().begin(), lists.offsets().end()), std::move(elements),
                         RawVector<std::uint8_t>(lists.validity().begin(), lists.validity().end()));
}

/// The tokens of each text as lists, and end to end where each starts in its text and how long it is.
struct TokenizedTexts {
  Column tokens;
  Column locations;
  Column lengths;
};

TokenizedTexts tokenized(const Column& texts, const inferra::Tokenizer& tokenizer) {
  // The views in here have to point into `texts`, since the locations below are computed from
  // their addresses.
  std::vector<std::vector<std::string_view>> tokensOf(texts.size());
  kembrik::parallelBlocks(texts.size(), sentencesPerBlock, [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      // A missing text keeps its empty list. It adds no element to the flat columns, and the
      // validity copied below marks its row as missing. Each row is written by one block only, so
      // no lock is needed.
      if (!texts.isMissing(row)) tokensOf[row] = tokenizer.tokens(texts.text(row));
    }
  });

  // The builders are filled on one thread after the parallel part, which keeps the tokens in row
  // order.
  ColumnBuilder tokens(Type::text), locations(Type::integer), lengths(Type::integer);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    for (const std::string_view token : tokensOf[row]) {
      tokens.appendText(token);
      // The distance in bytes from the start of the text: a token that begins at its third byte
      // gets 2.
      locations.append(token.data() - texts.text(row).data());
      lengths.append(token.size());
    }
  }
  return {Column::ofLists(offsetsOf(texts.size(), [&](std::size_t row) { return tokensOf[row].size(); }),
                          std::move(tokens).finish(),
                          RawVector<std::uint8_t>(texts.validity().begin(), texts.validity().end())),
          std::move(locations).finish(), std::move(lengths).finish()};
}

}  // namespace

TaggedSentences::TaggedSentences(const Table& table, const inferra::TextTask& task)
    : tokens(textListColumn(table, task.input)), labels(textListColumn(table, task.output)) {
  // Equal offsets mean equal counts in every row. If the tokens have offsets 0, 2, 5 and the
  // labels 0, 2, 4, the first difference is at index 2, which is the end of row 1, hence the 1
  // subtracted below.
  const auto differing = std::ranges::mismatch(tokens.offsets(), labels.offsets()).in1;
  if (differing != tokens.offsets().end()) {
    throw Error("Row {} has unequal counts of tokens and labels.", differing - tokens.offsets().begin() - 1);
  }
}

// `tagger_` is declared before `fields_`, so it is already set when the fields read the task from
// it. Swapping the two members would break this.
TrainedTagger::TrainedTagger(inferra::WordTagger tagger)
    : tagger_(std::make_shared<const inferra::WordTagger>(std::move(tagger))),
      fields_{{"target", tagger_->task().output}, {"features", List{tagger_->task().input}}} {}

std::optional<Variant> TrainedTagger::call(std::string_view method, const Parameters& arguments) const {
  if (method == "predict_with_text") return tagTexts(arguments);
  if (method == "predict") {
    const Column tokens = textListColumn(arguments.get<Table>("data"), tagger_->task().input);
    return shapedLike(tokens, labelsOf(tokens).column());
  }
  // An unknown method is turned away before any argument is read.
  if (method != "evaluate") return std::nullopt;
  requireReport(arguments);
  return reportOn({arguments.get<Table>("data"), tagger_->task()});
}

void TrainedTagger::record(std::string_view prefix, const TaggedSentences& sentences) {
  if (sentences.tokens.elements().size() > 0) fields_.setAll(prefix, reportOn(sentences));
}

RowLabels TrainedTagger::labelsOf(const Column& tokens) const {
  const std::vector<std::string>& names = tagger_->task().labels;
  // Despite its name, `ofRow` has one entry for each token here, not for each sentence.
  RowLabels labels{List(names.begin(), names.end()), std::vector<std::uint32_t>(tokens.elements().size())};
  kembrik::parallelBlocks(tokens.size(), sentencesPerBlock, [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      // Each sentence fills its own stretch: with offsets 0, 2, 5, row 1 writes entries 2 to 4.
      // The stretches do not overlap, so the blocks can write at the same time. The tagger must
      // give exactly one number for each token.
      std::ranges::copy(tagger_->labelNumbersOf(textsAt(tokens, row)), labels.ofRow.data() + tokens.offsets()[row]);
    }
  });
  return labels;
}

Parameters TrainedTagger::reportOn(const TaggedSentences& sentences) const {
  // The flat labels and the flat predictions line up only because the constructor of
  // `TaggedSentences` has compared the offsets.
  return classificationReport(sentences.labels.elements(), {labelsOf(sentences.tokens)});
}

Table TrainedTagger::tagTexts(const Parameters& arguments) const {
  const auto table = arguments.get<Table>("data");
  // Missing texts are allowed here, unlike missing lists in "predict". Their rows come out missing
  // in all four columns.
  const auto [tokens, locations, lengths] =
      tokenized(textColumn(table, arguments.get<std::string>("text_column")), tagger_->task().tokenizer);
  return {{"tokens", tokens},
          {"labels", shapedLike(tokens, labelsOf(tokens).column())},
          {arguments.get<std::string>("location_column"), shapedLike(tokens, locations)},
          {arguments.get<std::string>("length_column"), shapedLike(tokens, lengths)}};
}

}  // namespace quenfold::ulmoq
