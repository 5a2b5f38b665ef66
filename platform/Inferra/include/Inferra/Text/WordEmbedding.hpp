#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <Inferra/Predictor.hpp>
#include <Inferra/Text/Grid.hpp>

namespace quenfold::inferra {

/// Words or phrases with a vector each, in single precision. Of words that are canonically equivalent, such as "été"
/// written with composed and with combining accents, only the one that sorts first is kept, with its vector.
/// As a model it takes a "text" and gives its "vector", which is missing for an unknown text.
class WordEmbedding final : public Predictor {
 public:
  /// Names the kind in a model file.
  static constexpr std::string_view tag = "word_embedding";

  /// Throws a `KBError` unless there is a word, and all vectors are equally long, not empty, and finite in single
  /// precision. The language and the revision are only recorded.
  WordEmbedding(const std::map<std::string, std::vector<double>>& vectors, std::string language, std::int64_t revision);

  /// Reads and checks what `write` wrote. Of equivalent words that an older file holds, the first is kept.
  [[nodiscard]] static WordEmbedding read(kembrik::ArchiveReader& archive);
  /// Reads an embedding data file. Throws a `KBError` that names it if it is foreign or damaged.
  [[nodiscard]] static WordEmbedding readDataFile(const std::string& path);
  /// Writes an embedding data file, whole or not at all. Throws `KBError`.
  void writeDataFile(const std::string& path) const;

  /// The words. The position of each is its row.
  [[nodiscard]] const std::vector<std::string>& words() const { return words_; }
  /// A row for each word.
  [[nodiscard]] const Grid& vectors() const { return vectors_; }
  /// The row of `word`, or else of a canonically equivalent word. Case matters.
  [[nodiscard]] std::optional<std::size_t> rowOf(std::string_view word) const;

  /// @name What every predictor does
  /// @{
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  WordEmbedding(std::string language, std::int64_t revision);
  /// Drops each word that is canonically equivalent to one before it, with its row, and fills `rows_`. Tells whether
  /// no word is there twice exactly.
  bool indexWords();

  std::string language_;
  std::int64_t revision_;
  std::vector<std::string> words_;
  Grid vectors_{0, 1};
  std::unordered_map<std::string, std::size_t> rows_;  // also under the composed form of each word
};

}  // namespace quenfold::inferra
