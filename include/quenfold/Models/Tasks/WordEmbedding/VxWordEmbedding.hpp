#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Inferra/VxModel.hpp>
#include <Lexora/Embedding.hpp>

#include <quenfold/Models/VxModelMetadata.hpp>

namespace quenfold {

/// `VxWordEmbedding::ModelParameters`. Nothing in them is checked.
struct _WordEmbeddingParameters {
  /// The language of the words, which the model file records.
  std::optional<LXLanguage> language = std::nullopt;
  /// The revision of the embedding, which the model file records. It must not be negative.
  std::int64_t revision = 1;

  /// "Language: ", its tag or "nil", "\nRevision: " and the revision.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

/// Words or phrases with a vector each, and the questions that they answer: which are near a text, how far apart two
/// are, and what a text's vector is.
///
///     VxWordEmbedding embedding(VxWordEmbedding::Dictionary{{"cat", {1, 0}}, {"dog", {0.9, 0.1}}, {"car", {0, 1}}});
///     for (const auto& [word, distance] : embedding.prediction("cat", 2)) std::cout << word << ' ' << distance <<
///     '\n';
///
/// Texts match by canonical equivalence, and case matters. Of words of the dictionary that are canonically equivalent,
/// such as "été" written with composed and with combining accents, the one that sorts first keeps its vector; the
/// others are left out of the embedding and of its `vocabularySize`. A value is immutable but for its `model`; its
/// copies share the embedding, and any number of threads can ask it at once.
class VxWordEmbedding {
 public:
  using ModelParameters = _WordEmbeddingParameters;               ///< The options of a build.
  using Dictionary = std::map<std::string, std::vector<double>>;  ///< The vector of each word.

  /// Builds the embedding, and its model, from `dictionary`. Throws the platform's `KBError` if there is no word, or
  /// the vectors are empty, of unequal lengths or not finite; and `QuenfoldError::generic` for a negative revision.
  explicit VxWordEmbedding(const Dictionary& dictionary, const ModelParameters& parameters = {});

  /// At most `maxCount` other words whose vectors are at most `maxDistance` from that of `text`, nearest first, each
  /// with its distance. The search is exact. Nothing if `text` has no vector.
  [[nodiscard]] std::vector<std::pair<std::string, double>> prediction(
      const std::string& text, std::int64_t maxCount = 10, double maxDistance = 2.0,
      LXDistanceType distanceType = LXDistanceType::cosine) const;
  /// Whether `text` has a vector.
  [[nodiscard]] bool contains(const std::string& text) const { return embedding_.containsString(text); }
  /// The distance of the vectors of two texts: one minus their cosine, or 2 if either has none.
  [[nodiscard]] double distance(const std::string& text, const std::string& other,
                                LXDistanceType distanceType = LXDistanceType::cosine) const {
    return embedding_.distanceBetweenString(text, other, distanceType);
  }
  /// The vector of `text`, if it has one.
  [[nodiscard]] std::optional<std::vector<double>> vector(const std::string& text) const {
    return embedding_.vectorForString(text);
  }

  /// The length of every vector.
  [[nodiscard]] std::int64_t dimension() const { return dimension_; }
  /// The number of words.
  [[nodiscard]] std::int64_t vocabularySize() const { return vocabularySize_; }
  /// The options of the build.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }
  /// The model as the runtime runs it. Replacing it changes neither the answers nor what `write` writes.
  [[nodiscard]] const VxModel& model() const { return model_; }
  /// Replaces the model.
  void setModel(VxModel model) { model_ = std::move(model); }

  /// Writes a model file of the words and vectors, with `metadata`, and the folders that lead to it. A location that
  /// ends in "/" gets the name "WordEmbedding.vxmodel", and ".vxmodel" is added to any other extension. Throws
  /// `QuenfoldError` for a location that is not a file, and `KBError` if writing fails, which leaves the file that was
  /// there before.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;
  /// As `write`, for a path in which a leading "~" is the home folder.
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;

  /// "WordEmbedding", its dimension, its vocabulary size and its parameters.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  VxWordEmbedding(const Dictionary& dictionary, const ModelParameters& parameters,
                  std::pair<LXEmbedding, VxModel> built);

  LXEmbedding embedding_;
  Dictionary dictionary_;
  VxModel model_;
  ModelParameters parameters_;
  std::int64_t dimension_;
  std::int64_t vocabularySize_;
};

}  // namespace quenfold
