/*
 * Builds a word embedding from a dictionary of vectors and answers nearest-neighbour queries on
 * it. Construction runs through built(), which writes the dictionary twice, once as the embedding
 * that answers queries and once as a model that is compiled and loaded. The object also keeps the
 * dictionary, and write() makes a new model file from it instead of copying the temporary one.
 * Dimension and vocabulary size are read once from the loaded embedding and serve the description.
 */
#include <quenfold/Models/Tasks/WordEmbedding/VxWordEmbedding.hpp>
#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QNFTextWriters.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Utilities/TemporaryFiles.hpp"

namespace quenfold {
namespace {

// Only the model file needs this substitute for an unset language. The embedding file is given the
// optional as it is.
LXLanguage writtenLanguage(const _WordEmbeddingParameters& parameters) {
  return parameters.language.value_or(LXLanguageUndetermined);
}

/// Writes both temporary files and loads them. They have fixed names, so one build at a time does so.
std::pair<LXEmbedding, VxModel> built(const std::map<std::string, std::vector<double>>& dictionary,
                                      const _WordEmbeddingParameters& parameters) {
  // Held until the return, so that both files are loaded and the model compiled before another
  // build can overwrite the same names.
  const auto lock = lockTemporaryFiles();
  const URL data = URL(tmpPath() + wordEmbeddingNameDescription + ".dat");
  LXEmbedding::writeEmbeddingForDictionary(dictionary, parameters.language, parameters.revision, data);
  LXEmbedding embedding = LXEmbedding::embeddingWithContentsOfURL(data);

  // The cast below would turn -1 into 18446744073709551615, so a negative revision has to stop
  // here.
  if (parameters.revision < 0)
    throw QuenfoldError::generic("The revision of a word embedding must not be negative, but it is " +
                                 std::to_string(parameters.revision) + ".");
  const URL file = URL(tmpPath() + wordEmbeddingNameDescription + modelExtension);
  QNFEmbedding::write(dictionary, writtenLanguage(parameters), static_cast<std::uint64_t>(parameters.revision), file);
  return {std::move(embedding), VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(file))};
}

}  // namespace

// An unset language with revision 1 gives "Language: nil" and "Revision: 1" on two lines.
std::string _WordEmbeddingParameters::description() const {
  return "Language: " + (language ? "Optional(" + language->description() + ")" : std::string("nil")) +
         "\nRevision: " + std::to_string(revision) + "\n";
}

VxWordEmbedding::VxWordEmbedding(const std::map<std::string, std::vector<double>>& dictionary,
                                 const ModelParameters& parameters)
    : VxWordEmbedding(dictionary, parameters, built(dictionary, parameters)) {}

// The last two members are read from embedding_, not from the moved-from pair, so embedding_ must
// be declared before them in the class.
VxWordEmbedding::VxWordEmbedding(const std::map<std::string, std::vector<double>>& dictionary,
                                 const ModelParameters& parameters, std::pair<LXEmbedding, VxModel> built)
    : embedding_(std::move(built.first)),
      dictionary_(dictionary),
      model_(std::move(built.second)),
      parameters_(parameters),
      dimension_(embedding_.dimension()),
      vocabularySize_(embedding_.vocabularySize()) {}

std::vector<std::pair<std::string, double>> VxWordEmbedding::prediction(const std::string& text, std::int64_t maxCount,
                                                                        double maxDistance,
                                                                        LXDistanceType distanceType) const {
  std::vector<std::pair<std::string, double>> neighbors;
  // If the embedding gives no answer, the result is an empty list, the same as when no neighbour
  // is near enough. The loop owns the vector that value_or returns, so its words can be moved out.
  for (auto& [word, away] : embedding_.neighborsWithDistancesForString(text, maxCount, maxDistance, distanceType)
                                .value_or(std::vector<LXNeighbor>()))
    neighbors.emplace_back(std::move(word), away);
  return neighbors;
}

void VxWordEmbedding::write(const URL& url, const std::optional<VxModelMetadata>& metadata) const {
  const URL location = _ValidationUtilities::validateWriteLocation(url, wordEmbeddingNameDescription);
  // The cast relies on built() having refused a negative revision when the embedding was
  // constructed.
  QNFEmbedding::write(dictionary_, writtenLanguage(parameters_), static_cast<std::uint64_t>(parameters_.revision),
                      location, _TextUtilities::optionsDictionary(metadata));
  log("Trained model successfully saved at " + location.path() + ".", KBLogType::info);
}

// The path is validated here and becomes a URL, which write() then validates once more.
void VxWordEmbedding::writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata) const {
  write(_ValidationUtilities::validateWriteLocationAtPath(path, wordEmbeddingNameDescription), metadata);
}

std::string VxWordEmbedding::description() const {
  return std::string(wordEmbeddingNameDescription) + "\n\nParameters\nDimension: " + std::to_string(dimension_) +
         "\nVocabulary Size: " + std::to_string(vocabularySize_) + "\n" + parameters_.description();
}

}  // namespace quenfold
