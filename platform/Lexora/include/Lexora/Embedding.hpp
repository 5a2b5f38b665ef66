#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Kembrik/Error.hpp>
#include <Kembrik/URL.hpp>
#include <Lexora/Language.hpp>
#include <Lexora/WriterOptions.hpp>

namespace quenfold {

/// How far apart two vectors are.
enum class LXDistanceType {
  cosine = 0  ///< One minus the cosine of their angle: from 0 to 2, and 1 if either is all zeros.
};

/// A word near another, and how far away.
struct LXNeighbor {
  std::string text;  ///< The word.
  double distance;   ///< Its distance from the other.
};

/// Words or phrases with a vector each, kept in single precision. Texts match by canonical equivalence; case matters.
/// Of equivalent words of a dictionary, only the one that sorts first is kept.
/// An embedding is immutable, its copies share it, and any number of threads can use it at once.
class LXEmbedding {
 public:
  /// The vector of each word.
  using Dictionary = std::map<std::string, std::vector<double>>;

  /// Writes an embedding data file (".dat"), whole or not at all. Throws `KBError` if that fails, if there is no word,
  /// or if the vectors are empty, of unequal length or not finite.
  static void writeEmbeddingForDictionary(const Dictionary& dictionary, const std::optional<LXLanguage>& language,
                                          std::int64_t revision, const URL& url);
  /// The same for a model file.
  static void writeEmbeddingVxModelForDictionary(const Dictionary& dictionary, const LXLanguage& language,
                                                 std::uint64_t revision, const URL& url,
                                                 const LXWriterOptions& options);

  /// Reads an embedding data file. Throws a `KBError` that names it if it is foreign or damaged.
  [[nodiscard]] static LXEmbedding embeddingWithContentsOfURL(const URL& url);

  /// The length of each vector.
  [[nodiscard]] std::int64_t dimension() const;
  /// The number of words.
  [[nodiscard]] std::int64_t vocabularySize() const;
  /// Whether `text` has a vector.
  [[nodiscard]] bool containsString(std::string_view text) const;
  /// The vector of `text`, if it has one.
  [[nodiscard]] std::optional<std::vector<double>> vectorForString(std::string_view text) const;
  /// The distance between the vectors of two texts; the greatest there is, 2, if either has none.
  [[nodiscard]] double distanceBetweenString(std::string_view first, std::string_view second,
                                             LXDistanceType type = LXDistanceType::cosine) const;
  /// The other words that are nearest to `text` and at most `maximumDistance` away, nearest first and ties in the order
  /// of the dictionary. The search is exact. Nothing if `text` has no vector.
  [[nodiscard]] std::optional<std::vector<std::string>> neighborsForString(
      std::string_view text, std::int64_t maximumCount, double maximumDistance,
      LXDistanceType type = LXDistanceType::cosine) const;
  /// The same neighbours, each with its distance.
  [[nodiscard]] std::optional<std::vector<LXNeighbor>> neighborsWithDistancesForString(
      std::string_view text, std::int64_t maximumCount, double maximumDistance,
      LXDistanceType type = LXDistanceType::cosine) const;

 private:
  struct Space;
  explicit LXEmbedding(std::shared_ptr<const Space> space) : space_(std::move(space)) {}

  std::shared_ptr<const Space> space_;
};

}  // namespace quenfold
