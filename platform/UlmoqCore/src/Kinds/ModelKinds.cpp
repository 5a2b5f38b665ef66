/*
 * Holds the table of the kinds of model that can be trained, each with its learner and version,
 * and finds one by its exact name. Kinds that give no version get the default of 1. The table is
 * static, so pointers to its entries stay valid until the program ends.
 */
#include "Kinds/ModelKinds.hpp"

#include <algorithm>
#include <initializer_list>

#include "Learners/Activity/ActivityLearner.hpp"
#include "Learners/Detection/DetectorLearner.hpp"
#include "Learners/Image/ImageLearner.hpp"
#include "Learners/Recommender/ItemSimilarityLearner.hpp"
#include "Learners/Sound/SoundLearner.hpp"
#include "Learners/Tabular/TabularKinds.hpp"
#include "Learners/Text/TextLearners.hpp"

namespace quenfold::ulmoq {
namespace {

// The kind is a template parameter, so the lambda captures nothing and can turn into the plain
// function pointer that `learner` is.
template <const TabularKind& kind>
constexpr ModelKind tabular{kind.name, [](const Parameters& arguments) { return kind.learn(arguments); }};

const std::initializer_list<ModelKind> kinds{
    // Tables
    tabular<logisticClassifier>,
    tabular<supportVectorClassifier>,
    tabular<treeClassifier>,
    tabular<forestClassifier>,
    tabular<boostedClassifier>,
    tabular<linearRegressor>,
    tabular<treeRegressor>,
    tabular<forestRegressor>,
    tabular<boostedRegressor>,

    // Recommendations
    {"item_similarity", learnItemSimilarity},

    // Texts
    {"nlp_classifier_model", learnTextClassifier, textRevision},
    {"nlp_sequence_model", learnWordTagger, textRevision},

    // Images
    {"image_classifier", learnImageClassifier},
    {"object_recognizer", learnObjectDetector},

    // Sounds and sensors
    {"sound_classifier", learnSoundClassifier},
    {"activity_classifier", learnActivityClassifier},
};

}  // namespace

const ModelKind* findModelKind(std::string_view name) {
  const auto* found = std::ranges::find(kinds, name, &ModelKind::name);
  return found == kinds.end() ? nullptr : found;
}

}  // namespace quenfold::ulmoq
