/*
 * Looks words up in a table of single-precision vectors. A map of vectors or an archive fills
 * `words_` and `vectors_` row by row, and `indexWords` must then run, since lookups go through the
 * `rows_` that it builds. It also drops words that are canonically equivalent to an earlier one.
 * The data file is the payload of `write` in an archive format of its own.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include <fmt/core.h>

#include <Inferra/Text/WordEmbedding.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {
namespace {

constexpr kembrik::ArchiveFormat dataFileFormat{.magic = "LXEMBED\x1a", .version = 1, .noun = "embedding data file"};
constexpr const char* inputName = "text";

// NaN fails the comparison too, so it is refused along with the infinities.
bool fitsSinglePrecision(double number) { return std::abs(number) <= std::numeric_limits<float>::max(); }

}  // namespace

WordEmbedding::WordEmbedding(std::string language, std::int64_t revision)
    : language_(std::move(language)), revision_(revision) {}

WordEmbedding::WordEmbedding(const std::map<std::string, std::vector<double>>& vectors, std::string language,
                             std::int64_t revision)
    : WordEmbedding(std::move(language), revision) {
  if (vectors.empty()) throw KBError("A word embedding needs at least one word.");
  const auto& [firstWord, firstVector] = *vectors.begin();
  for (const auto& [word, vector] : vectors) {
    if (vector.empty()) throw KBError(fmt::format("The vector of '{}' is empty.", word));
    if (vector.size() != firstVector.size()) {
      throw KBError(fmt::format("The vector of '{}' has the length {}, but that of '{}' has the length {}.", word,
                                vector.size(), firstWord, firstVector.size()));
    }
    // Checked before the copy below narrows the numbers to `float`, which has no defined result
    // for one out of range.
    if (!std::ranges::all_of(vector, fitsSinglePrecision)) {
      throw KBError(fmt::format("The vector of '{}' holds a number that is not finite in single precision.", word));
    }
  }

  vectors_ = Grid(vectors.size(), firstVector.size());
  for (const auto& [word, vector] : vectors) {
    // `words_.size()` is the row to fill until the word is appended, so the copy comes first.
    std::ranges::copy(vector, vectors_[words_.size()].begin());
    words_.push_back(word);
  }
  // The keys of a map are distinct, so the result, false only for a repeated word, needs no look.
  indexWords();
}

// Expects `rows_` to be empty. Gives false at a word with the same bytes as an earlier one; the
// index is then incomplete and the embedding must be dropped.
bool WordEmbedding::indexWords() {
  // These views point into `words_`, which stays as it is until the loop is over.
  std::unordered_set<std::string_view> distinct;
  std::vector<std::size_t> kept;
  rows_.reserve(words_.size());
  for (std::size_t row = 0; row < words_.size(); ++row) {
    const std::string& word = words_[row];
    if (!distinct.insert(word).second) return false;
    const bool isComposed = kembrik::isComposed(word);
    // A word whose composed form is taken is canonically equivalent to one before it, which keeps its row.
    if (!rows_.emplace(isComposed ? word : kembrik::composed(word), kept.size()).second) continue;
    // `kept.size()` is the row after dropping: if row 1 repeats row 0 in another form, row 2 is
    // indexed as 1. The uncomposed spelling gets a key as well, so that `rowOf` finds it without
    // composing.
    if (!isComposed) rows_.emplace(word, kept.size());
    kept.push_back(row);
  }
  if (kept.size() == words_.size()) return true;

  Grid vectors(kept.size(), vectors_.width());
  std::vector<std::string> words;
  words.reserve(kept.size());
  for (std::size_t row = 0; row < kept.size(); ++row) {
    std::ranges::copy(vectors_[kept[row]], vectors[row].begin());
    words.push_back(std::move(words_[kept[row]]));
  }
  vectors_ = std::move(vectors);
  words_ = std::move(words);
  return true;
}

// Composes the word only if its bytes as given are not found.
std::optional<std::size_t> WordEmbedding::rowOf(std::string_view word) const {
  auto found = rows_.find(std::string(word));
  if (found == rows_.end()) found = rows_.find(kembrik::composed(word));
  if (found == rows_.end()) return std::nullopt;
  return found->second;
}

Signature WordEmbedding::signature() const {
  return {{{inputName, VxFeatureType::string}}, {{"vector", VxFeatureType::doubles}}};
}

// An unknown word is no error: the prediction then carries no vector.
VxPrediction WordEmbedding::predict(const VxFeatures& inputs) const {
  const auto row = rowOf(inputNamed(inputs, inputName, VxFeatureType::string).stringValue());
  if (!row) return {};
  return {std::vector<double>(vectors_[*row].begin(), vectors_[*row].end())};
}

void WordEmbedding::write(kembrik::ArchiveWriter& archive) const {
  archive.writeText(language_);
  archive.write<std::int64_t>(revision_);
  archive.writeTexts(words_);
  archive.writeCount(vectors_.width());
  archive.writeArray(vectors_.cells());
}

WordEmbedding WordEmbedding::read(kembrik::ArchiveReader& archive) {
  std::string language = archive.readText();
  WordEmbedding embedding(std::move(language), archive.read<std::int64_t>());
  embedding.words_ = archive.readTexts();
  // Asking for the size of a `float` each bounds the width by the bytes that are left.
  const std::size_t dimension = archive.readCount(sizeof(float));
  archive.require(!embedding.words_.empty() && dimension > 0, "its embedding is empty");

  auto numbers = archive.readArray<float>();
  // The width is known to be positive here. With 2 words of width 3, 7 numbers fail the first test
  // and 9 the second; only 6 pass.
  archive.require(numbers.size() % dimension == 0 && numbers.size() / dimension == embedding.words_.size(),
                  "its vectors do not match its words");
  archive.require(std::ranges::all_of(numbers, fitsSinglePrecision), "a vector holds a number that is not finite");
  embedding.vectors_ = Grid(std::move(numbers), dimension);
  // Unlike a map, an archive can repeat a word, so the result counts here.
  archive.require(embedding.indexWords(), "it holds a word twice");
  return embedding;
}

void WordEmbedding::writeDataFile(const std::string& path) const {
  kembrik::ArchiveWriter archive;
  write(archive);
  kembrik::writeArchive(path, dataFileFormat, archive.bytes());
}

WordEmbedding WordEmbedding::readDataFile(const std::string& path) {
  const kembrik::Archive file = kembrik::readArchive(path, dataFileFormat);
  kembrik::ArchiveReader archive = file.reader();
  WordEmbedding embedding = read(archive);
  // `read` stops after its own part, so bytes left over are noticed only here.
  archive.finish();
  return embedding;
}

}  // namespace quenfold::inferra
