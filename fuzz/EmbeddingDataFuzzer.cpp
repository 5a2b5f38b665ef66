// Reads the payload of an embedding data file, as if its checksum had been right, and asks whatever embedding is
// accepted for neighbours and distances. A case is a data file without its first 28 bytes.

#include <Inferra/Text/WordEmbedding.hpp>
#include <Kembrik/Archive.hpp>
#include <Lexora/Embedding.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  std::optional<inferra::WordEmbedding> embedding;
  try {
    kembrik::ArchiveReader reader(input, "The input");
    embedding.emplace(inferra::WordEmbedding::read(reader));
    reader.finish();
  } catch (const KBError&) {
    return;
  }
  const std::string path = fileWith("", "words.dat");
  embedding->writeDataFile(path);
  const LXEmbedding loaded = LXEmbedding::embeddingWithContentsOfURL(URL(path));
  const std::vector<std::string>& words = embedding->words();
  require(loaded.vocabularySize() == std::ssize(words), "every word is read back");
  const auto neighbors = loaded.neighborsWithDistancesForString(words.front(), 5, 2);
  require(neighbors.has_value(), "a word of the embedding has neighbours");
  double previous = 0;
  for (const LXNeighbor& neighbor : *neighbors) {
    require(neighbor.distance >= previous && neighbor.distance <= 2, "neighbours come nearest first, within reach");
    previous = neighbor.distance;
  }
  static_cast<void>(loaded.distanceBetweenString(words.front(), words.back()));
}

}  // namespace quenfold::fuzz
