/*
 * Checks word embeddings, gazetteers and the text model wrapper. Embeddings are written to a file
 * in a temporary folder and read back before they are queried, and their neighbours are compared
 * with an exhaustive search done here. Further tests cover model metadata, refused options, and
 * model kinds that LXModel does not wrap.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <Inferra/Text/Gazetteer.hpp>
#include <Kembrik/Random.hpp>
#include <Lexora/Embedding.hpp>
#include <Lexora/Gazetteer.hpp>
#include <Lexora/Model.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using namespace testing;
using test::messageOf;

class Embedding : public Test {
 protected:
  // Each call writes to the same file name, so a second call within a test would replace the first
  // one's file.
  LXEmbedding embeddingOf(const LXEmbedding::Dictionary& dictionary) const {
    const URL file(folder / "words.dat");
    LXEmbedding::writeEmbeddingForDictionary(dictionary, std::nullopt, 1, file);
    return LXEmbedding::embeddingWithContentsOfURL(file);
  }

  test::TemporaryFolder folder;
};

// Needs vectors of equal length, neither of them all zeros: 0 / 0 would make the distance NaN.
double cosineDistance(const std::vector<double>& left, const std::vector<double>& right) {
  double dot = 0, leftSquares = 0, rightSquares = 0;
  for (std::size_t index = 0; index < left.size(); ++index) {
    dot += left[index] * right[index];
    leftSquares += left[index] * left[index];
    rightSquares += right[index] * right[index];
  }
  return 1 - dot / std::sqrt(leftSquares * rightSquares);
}

TEST_F(Embedding, FindsTheExactNearestOthersNearestFirstWithTheirDistances) {
  // The fixed seed gives the same vectors on each run.
  kembrik::Random random(7);
  LXEmbedding::Dictionary dictionary;
  for (int word = 0; word < 10'000; ++word) {
    std::vector<double>& vector = dictionary["w" + std::to_string(word)];
    // Rounded to float first, so that keeping the entries in single precision would not shift them
    // away from the reference.
    for (int entry = 0; entry < 8; ++entry) vector.push_back(static_cast<float>(random.normal()));
  }
  const LXEmbedding embedding = embeddingOf(dictionary);

  for (const char* origin : {"w0", "w4097", "w9999"}) {
    std::vector<std::pair<double, std::string>> all;
    for (const auto& [word, vector] : dictionary)
      if (word != origin) all.emplace_back(cosineDistance(dictionary.at(origin), vector), word);
    // Pairs sort by distance and then by word, which is also the order expected of equally near
    // neighbours.
    std::ranges::sort(all);

    const auto neighbors = embedding.neighborsWithDistancesForString(origin, 25, 2);
    ASSERT_TRUE(neighbors) << origin;
    ASSERT_EQ(neighbors->size(), 25u);
    for (std::size_t rank = 0; rank < neighbors->size(); ++rank) {
      EXPECT_EQ((*neighbors)[rank].text, all[rank].second) << origin << ' ' << rank;
      EXPECT_NEAR((*neighbors)[rank].distance, all[rank].first, 1e-6) << origin << ' ' << rank;
      // A search and a query for one pair must agree almost to the last bit, far closer than the
      // 1e-6 allowed against the reference.
      EXPECT_DOUBLE_EQ((*neighbors)[rank].distance, embedding.distanceBetweenString(origin, (*neighbors)[rank].text));
    }
    // The count of 10'000 exceeds the 9'999 other words, so the distance alone cuts the list. It
    // is the fourth word's own distance and that word is still expected: the bound is inclusive.
    const auto within = embedding.neighborsForString(origin, 10'000, all[3].first);
    EXPECT_THAT(*within, ElementsAre(all[0].second, all[1].second, all[2].second, all[3].second));
  }
}

TEST_F(Embedding, AnswersForUnknownTextsZeroVectorsAndTies) {
  const LXEmbedding embedding =
      embeddingOf({{"b", {2, 0}}, {"a", {1, 0}}, {"c", {0, 3}}, {"zero", {0, 0}}, {"caf\u00e9", {1, 0}}});
  EXPECT_EQ(embedding.dimension(), 2);
  EXPECT_EQ(embedding.vocabularySize(), 5);
  EXPECT_EQ(embedding.neighborsForString("missing", 3, 2), std::nullopt);
  // "b" and "café" point the same way as "a", so both are at distance 0 and come in order of their
  // text. "c" and "zero" tie at 1, and the third place goes to "c".
  EXPECT_THAT(*embedding.neighborsForString("a", 3, 2), ElementsAre("b", "caf\u00e9", "c"));
  // The decomposed spelling finds the entry stored composed, and that entry is not listed as its
  // own neighbour.
  EXPECT_THAT(*embedding.neighborsForString("cafe\u0301", 2, 0.5), ElementsAre("a", "b"));
  EXPECT_THAT(*embedding.neighborsForString("a", 0, 2), IsEmpty());
  EXPECT_THAT(*embedding.neighborsForString("a", -1, 2), IsEmpty());
  EXPECT_EQ(embedding.distanceBetweenString("a", "c"), 1);
  // A zero vector has no direction and counts as orthogonal to the others; an unknown text gets 2,
  // the largest cosine distance there is.
  EXPECT_EQ(embedding.distanceBetweenString("a", "zero"), 1);
  EXPECT_EQ(embedding.distanceBetweenString("a", "missing"), 2);
  EXPECT_TRUE(embedding.containsString("cafe\u0301"));
  EXPECT_FALSE(embedding.containsString("A"));
  EXPECT_EQ(embedding.vectorForString("c"), (std::vector<double>{0, 3}));
  EXPECT_EQ(embedding.vectorForString("d"), std::nullopt);
}

TEST_F(Embedding, WritesModelFilesWithTheirMetadataAndRefusesOtherOptions) {
  const URL file(folder / "words.vxmodel");
  LXEmbedding::writeEmbeddingVxModelForDictionary(
      {{"a", {1}}}, "en", 2, file,
      {{"author", std::string("Ada")}, {"user_defined", std::map<std::string, std::string>{{"k", "v"}}}});
  const VxModel model = VxModel::modelWithContentsOfURL(file);
  EXPECT_EQ(model.metadata().author, "Ada");
  EXPECT_EQ(model.metadata().userDefined.at("k"), "v");
  EXPECT_EQ(model.prediction({{"text", "a"}}).value, VxFeatureValue(std::vector<double>{1}));

  EXPECT_THAT(messageOf<KBError>([&] {
                // The key is known but its value is a number where text is expected; the message
                // has to name the key.
                LXEmbedding::writeEmbeddingVxModelForDictionary({{"a", {1}}}, "en", 1, file, {{"author", 7}});
                return 0;
              }),
              HasSubstr("'author'"));
  EXPECT_THAT(messageOf<KBError>([&] {
                LXGazetteer::writeGazetteerVxModelForDictionary({}, "en", file, {{"colour", std::string("red")}});
                return 0;
              }),
              HasSubstr("'colour'"));
  // Both refused calls were given this same file, so the author shows that they left the earlier
  // model in place.
  EXPECT_EQ(VxModel::modelWithContentsOfURL(file).metadata().author, "Ada");
}

TEST(TextModel, WrapsOnlyTextClassifiersAndWordTaggers) {
  const VxModel gazetteer(std::string(inferra::Gazetteer::tag),
                          std::make_shared<inferra::Gazetteer>(LXGazetteer::Dictionary{{"a", {"x"}}}, ""));
  EXPECT_THAT(messageOf<KBError>([&] { return LXModel::modelWithVxModel(gazetteer); }), HasSubstr("'gazetteer'"));
  // Both labels list "x"; the answer is "a" although "b" is given first.
  EXPECT_EQ(LXGazetteer({{"b", {"x"}}, {"a", {"x", "y"}}}).labelForString("x"), "a");
  EXPECT_EQ(LXGazetteer({}).labelForString("x"), std::nullopt);
}

}  // namespace
}  // namespace quenfold
