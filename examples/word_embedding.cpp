// Builds a word embedding from vectors and runs its model file: word_embedding [VECTORS.txt WORD]
//
// A file of vectors holds a word and its numbers on each line, separated by spaces, as vectors learnt elsewhere are
// often written.

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// The vectors of a file, one word a line.
VxWordEmbedding::Dictionary readVectors(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("The file '" + path + "' cannot be read.");
  VxWordEmbedding::Dictionary vectors;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream fields(line);
    std::string word, field;
    if (!(fields >> word)) continue;
    std::vector<double>& vector = vectors[word];
    while (fields >> field) {
      try {
        std::size_t used = 0;
        vector.push_back(std::stod(field, &used));
        if (used != field.size()) throw std::invalid_argument(field);
      } catch (const std::logic_error&) {
        throw std::runtime_error("Line " + std::to_string(number) + " of '" + path + "' holds '" + field +
                                 "', which is not a number.");
      }
    }
  }
  return vectors;
}

/// Something to look in when no file is given: words of weather and of food, in three made-up dimensions.
VxWordEmbedding::Dictionary makeVectors() {
  return {{"rain", {1, 0, 0.5}},          {"storm", {0.9, 0.1, 0.4}}, {"drizzle", {0.95, 0, 0.6}},
          {"sunshine", {0.6, 0.2, -0.8}}, {"bread", {0, 1, 0.1}},     {"pasta", {0.1, 0.9, -0.2}},
          {"café", {0.05, 0.95, 0}},      {"soup", {0.3, 0.8, 0.3}}};
}

}  // namespace

int main(int count, char** arguments) try {
  const VxWordEmbedding embedding(count > 2 ? readVectors(arguments[1]) : makeVectors());
  const std::string word = count > 2 ? arguments[2] : "rain";
  std::cout << embedding << "\n\nNearest to '" << word << "':\n";
  for (const auto& [neighbour, distance] : embedding.prediction(word, 3))
    std::cout << neighbour << ' ' << distance << '\n';
  embedding.write("Words.vxmodel");

  // The model file alone gives a text's vector, in single precision, and nothing for a text that it does not hold.
  const VxModel model = VxModel::modelWithContentsOfURL("Words.vxmodel");
  const VxFeatureValue vector = model.prediction({{"text", word}}).value;
  std::cout << "The vector of '" << word << "' in the model file: " << vector << '\n';
  if (embedding.contains(word) == vector.isMissing()) throw std::runtime_error("The model file disagrees.");
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
