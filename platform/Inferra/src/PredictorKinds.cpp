/*
 * Maps the tag in a model file to the function that reads that kind of predictor. `readPredictor`
 * walks the table `kinds` and calls the reader of the first entry with an equal tag, so two kinds
 * must not share a tag. A new kind needs a static `tag`, a static `read` and an entry in the
 * table.
 */
#include "PredictorKinds.hpp"

#include <initializer_list>

#include <Inferra/Activity/ActivityClassifier.hpp>
#include <Inferra/ImageClassifier.hpp>
#include <Inferra/ImageNetwork.hpp>
#include <Inferra/ItemRecommender.hpp>
#include <Inferra/ObjectDetector.hpp>
#include <Inferra/SoundClassifier.hpp>
#include <Inferra/TabularPredictor.hpp>
#include <Inferra/Text/Gazetteer.hpp>
#include <Inferra/Text/TextClassifier.hpp>
#include <Inferra/Text/WordEmbedding.hpp>
#include <Inferra/Text/WordTagger.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {
namespace {

// The reader is a plain function pointer, so the lambda that fills it cannot capture anything.
struct PredictorKind {
  std::string_view tag;
  std::shared_ptr<const Predictor> (*read)(kembrik::ArchiveReader&);
};

template <class Kind>
constexpr PredictorKind kind{Kind::tag, [](kembrik::ArchiveReader& archive) -> std::shared_ptr<const Predictor> {
                               // `Kind::read` returns a value, which is moved or copied into
                               // shared, constant storage.
                               return std::make_shared<const Kind>(Kind::read(archive));
                             }};

/// Every kind of predictor that a model file can hold.
const std::initializer_list<PredictorKind> kinds{
    // Tables
    kind<TabularPredictor>,

    // Recommendations
    kind<ItemRecommender>,

    // Texts
    kind<TextClassifier>,
    kind<WordTagger>,
    kind<WordEmbedding>,
    kind<Gazetteer>,

    // Images
    kind<ImageClassifier>,
    kind<ImageNetwork>,
    kind<ObjectDetector>,

    // Sounds and sensors
    kind<SoundClassifier>,
    kind<ActivityClassifier>,
};

}  // namespace

std::shared_ptr<const Predictor> readPredictor(std::string_view tag, kembrik::ArchiveReader& archive) {
  for (const PredictorKind& candidate : kinds)
    if (candidate.tag == tag) return candidate.read(archive);
  constexpr std::size_t longestShown = 40;
  // The cut after 40 bytes can split a character, so the text is repaired before it is shown.
  // `fail` must not return, as no value is returned after it.
  archive.fail("it holds an unknown kind of predictor, '" + kembrik::repairedUTF8(tag.substr(0, longestShown)) + "'");
}

}  // namespace quenfold::inferra
