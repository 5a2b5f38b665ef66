/*
 * Trains a linear softmax classifier on top of word vectors that stay fixed. Each text is pooled
 * into one row of a dense grid, and the linear solver then fits the labels to those rows. The
 * embedding comes from a data file or from a model, depending on the path's extension, and ends up
 * in the scorer.
 */
#include <atomic>
#include <utility>

#include <Inferra/VxModel.hpp>
#include <Kembrik/Parallel.hpp>

#include "Learners/Linear/LinearSolver.hpp"
#include "Learners/Progress.hpp"
#include "Learners/Text/TextTraining.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t mostIterations = 200;

std::shared_ptr<const inferra::WordEmbedding> embeddingAt(const URL& location) {
  if (location.pathExtension() == "dat") {
    return std::make_shared<const inferra::WordEmbedding>(inferra::WordEmbedding::readDataFile(location.path()));
  }
  const VxModel model = VxModel::modelWithContentsOfURL(location);
  if (auto embedding = model.predictor<inferra::WordEmbedding>()) return embedding;
  throw Error("The model '{}' is of the kind '{}', not a word embedding.", quotation(location.path()), model.kind());
}

}  // namespace

inferra::EmbeddingScorer trainOnEmbedding(const Corpus& corpus, const TextLabels& labels, const std::string& path) {
  auto embedding = embeddingAt(path);
  inferra::Grid means(corpus.texts.size(), embedding->vectors().width());
  // Atomic because the texts are pooled in parallel. Each task writes only its own row of `means`,
  // so nothing else needs guarding.
  std::atomic<std::size_t> knownWords = 0;
  kembrik::parallelFor(means.size(), [&](std::size_t text) {
    knownWords += inferra::poolVectors(*embedding, corpus.tokenizer, corpus.texts[text], means[text]);
  });
  if (knownWords == 0)
    throw Error("The embedding '{}' has no vector for any word of the training texts.", quotation(path));

  Progress progress("Training", mostIterations);
  const LinearOptions options{.maxIterations = mostIterations,
                              .onIteration = [&](std::size_t, double) { progress.advance(); }};
  // The embedding is moved out first, which is harmless as the fit reads only `means`.
  return {std::move(embedding),
          fitLinear(DenseDesign({means.cells(), means.width()}), SoftmaxLoss(labels.ofText, labels.count), options)};
}

}  // namespace quenfold::ulmoq
