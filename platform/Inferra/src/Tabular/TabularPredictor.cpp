/*
 * Predicts a label or a number from named inputs by encoding them into one sparse row and scoring
 * it with a linear model or a tree ensemble. The order of the encoders fixes the columns, so it
 * must stay the one the scorer was trained with. Labels decide the form of the answer: with them
 * the results are probabilities, without them a plain number. Reading refuses an archive whose
 * parts disagree on this.
 */
#include <utility>

#include <Inferra/TabularPredictor.hpp>

namespace quenfold::inferra {

TabularPredictor::TabularPredictor(std::string target, Labels labels, FeatureEncoding encoding, Scorer scorer)
    : target_(std::move(target)),
      labels_(std::move(labels)),
      encoding_(std::move(encoding)),
      scorer_(std::move(scorer)) {}

TabularPredictor TabularPredictor::read(kembrik::ArchiveReader& archive) {
  std::string target = archive.readText();
  Labels labels = archive.readFlag() ? Labels::read(archive, 2) : Labels();
  FeatureEncoding encoding;
  for (std::size_t left = archive.readCount(); left > 0; --left) encoding.push_back(FeatureEncoder::read(archive));
  Scorer scorer = archive.readFlag() ? Scorer(LinearModel::read(archive)) : Scorer(TreeEnsemble::read(archive));

  // Built before the checks because they ask the predictor for its result count and encoding.
  TabularPredictor predictor(std::move(target), std::move(labels), std::move(encoding), std::move(scorer));
  const auto requireFit = [&](const auto& part) {
    archive.require(part.featureCount() == widthOf(predictor.encoding_), "its features do not match its inputs");
    archive.require(part.outputCount() == predictor.resultCount(), "its outputs do not match its labels");
  };
  std::visit(requireFit, predictor.scorer_);
  // Trees apply their own link, so it must be identity exactly when there are no labels. A linear
  // model needs no such test, as results adds the softmax itself.
  if (const auto* trees = std::get_if<TreeEnsemble>(&predictor.scorer_))
    archive.require((trees->link() == TreeEnsemble::Link::identity) == (predictor.labels_.size() == 0),
                    "its trees do not give what it predicts");
  return predictor;
}

void TabularPredictor::write(kembrik::ArchiveWriter& archive) const {
  archive.writeText(target_);
  archive.writeFlag(labels_.size() > 0);
  if (labels_.size() > 0) labels_.write(archive);
  archive.writeCount(encoding_.size());
  for (const FeatureEncoder& encoder : encoding_) encoder.write(archive);
  // Read back as the choice between the two scorers: true for linear, false for trees.
  archive.writeFlag(std::holds_alternative<LinearModel>(scorer_));
  std::visit([&](const auto& scorer) { scorer.write(archive); }, scorer_);
}

Signature TabularPredictor::signature() const {
  Signature signature{.outputs = {{target_, labels_.size() > 0 ? labels_.type() : VxFeatureType::double_}}};
  for (const FeatureEncoder& encoder : encoding_) signature.inputs.push_back(encoder.input());
  return signature;
}

VxPrediction TabularPredictor::predict(const VxFeatures& inputs) const {
  SparseRows row;
  for (const FeatureEncoder& encoder : encoding_) {
    // The width so far is the first column of this input, so it may grow only after encode. Widths
    // of 1, 3 and 2 start at 0, 1 and 4 and end at 6. A missing input still takes up its columns,
    // which keeps later ones in place.
    encoder.encode(inputNamed(inputs, encoder.input().name), row.width, row);
    row.width += encoder.width();
  }
  row.endRow();
  const std::vector<double> answer = results(row);
  return labels_.size() > 0 ? labels_.prediction(answer) : VxPrediction{answer.front()};
}

std::vector<double> TabularPredictor::results(const SparseRows& rows) const {
  if (const auto* trees = std::get_if<TreeEnsemble>(&scorer_)) {
    // Trees look features up by column and send missing ones their own way, so they need the full
    // table with NaN in its gaps. The linear model below works on the entries alone.
    std::vector<float> dense(rows.rowCount() * rows.width);
    rows.spreadInto(dense);
    return trees->predict(dense);
  }
  std::vector<double> results(rows.rowCount() * resultCount());
  for (std::size_t row = 0; row < rows.rowCount(); ++row) {
    // A view into results, so scoring and softmax fill the row in place.
    const auto scores = std::span(results).subspan(row * resultCount(), resultCount());
    std::get<LinearModel>(scorer_).score(rows.indicesOf(row), rows.valuesOf(row), scores);
    if (labels_.size() > 0) softmax(scores);
  }
  return results;
}

}  // namespace quenfold::inferra
