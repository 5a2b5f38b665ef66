/*
 * Builds small word embeddings from dictionaries of hand-made vectors and checks what they answer.
 * The same words are asked of the embedding itself, of the model it holds and of models read back
 * from disk, so the three ways must agree. The vectors are short enough that the expected
 * distances can be worked out by hand.
 */
#include <cmath>
#include <thread>

#include <quenfold/Models/Tasks/WordEmbedding/VxWordEmbedding.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;

TEST(WordEmbedding, AnswersNeighboursWithTheirTrueDistancesNearestFirst) {
  // The distances are one minus the cosine of the angle between vectors. From cat (1, 0), dog
  // gives 1 - 0.8 = 0.2, car 1 - 0 = 1 and cow 1 + 1 = 2, and cat itself is left out.
  const VxWordEmbedding embedding(
      VxWordEmbedding::Dictionary{{"cat", {1, 0}}, {"dog", {0.8, 0.6}}, {"car", {0, 1}}, {"cow", {-1, 0}}});
  EXPECT_EQ(embedding.dimension(), 2);
  EXPECT_EQ(embedding.vocabularySize(), 4);
  const auto neighbors = embedding.prediction("cat");
  ASSERT_THAT(neighbors, SizeIs(3));
  EXPECT_EQ(neighbors[0].first, "dog");
  EXPECT_NEAR(neighbors[0].second, 0.2, 1e-7);
  EXPECT_EQ(neighbors[1].first, "car");
  EXPECT_NEAR(neighbors[1].second, 1, 1e-7);
  EXPECT_EQ(neighbors[2].first, "cow");
  EXPECT_NEAR(neighbors[2].second, 2, 1e-7);
  EXPECT_THAT(embedding.prediction("cat", 1), ElementsAre(Pair("dog", neighbors[0].second)));
  // The third argument bounds the distance: of 0.2, 1 and 2 only the first is within 0.5, though
  // ten words were allowed.
  EXPECT_THAT(embedding.prediction("cat", 10, 0.5), SizeIs(1));
  EXPECT_THAT(embedding.prediction("bird"), IsEmpty());
  VxWordEmbedding::Dictionary many;
  // Twelve words leave eleven neighbours for "w0", one more than the ten that are given when no
  // count is asked for.
  for (int word = 0; word < 12; ++word) many["w" + std::to_string(word)] = {1, 0.01 * word};
  EXPECT_THAT(VxWordEmbedding(many).prediction("w0"), SizeIs(10));
  EXPECT_DOUBLE_EQ(embedding.distance("cat", "dog"), neighbors[0].second);
  // Vectors come back rounded to float, which is also why the distances above are compared with a
  // tolerance.
  EXPECT_EQ(embedding.vector("dog"), (std::vector<double>{static_cast<float>(0.8), static_cast<float>(0.6)}));
  EXPECT_EQ(embedding.vector("Dog"), std::nullopt);
  EXPECT_TRUE(embedding.contains("car"));
  EXPECT_EQ(embedding.description(),
            "WordEmbedding\n\nParameters\nDimension: 2\nVocabulary Size: 4\nLanguage: nil\nRevision: 1\n");
}

TEST(WordEmbedding, TakesCanonicallyEquivalentWordsAsOneAsItsModelDoes) {
  // Both spell the same word in different bytes: "e" followed by a combining accent, or one
  // accented letter. Three entries thus make a vocabulary of two, and the vector given with the
  // decomposed spelling is the one kept.
  const std::string decomposed = "e\u0301te\u0301", composed = "\u00e9t\u00e9";
  const VxWordEmbedding embedding(
      VxWordEmbedding::Dictionary{{composed, {0, 1}}, {decomposed, {1, 0}}, {"summer", {1, 0.1}}});
  EXPECT_EQ(embedding.vocabularySize(), 2);
  for (const std::string& word : {decomposed, composed}) {
    EXPECT_EQ(embedding.vector(word), (std::vector<double>{1, 0})) << word;
    EXPECT_EQ(embedding.model().prediction({{"text", word}}).value, VxFeatureValue(std::vector<double>{1, 0})) << word;
    EXPECT_THAT(embedding.prediction(word), ElementsAre(Pair("summer", _))) << word;
  }
  EXPECT_EQ(embedding.distance(decomposed, composed), 0);
  // A neighbour is named in the decomposed spelling, whichever spelling the caller uses.
  EXPECT_THAT(embedding.prediction("summer"), ElementsAre(Pair(decomposed, _)));
}

TEST(WordEmbedding, RefusesWhatCannotBeAnEmbedding) {
  EXPECT_THAT(messageOf<KBError>([] { return VxWordEmbedding({}); }), HasSubstr("at least one word"));
  // The first word sets the dimension to 1, so the message names 'b', whose vector has two
  // numbers.
  EXPECT_THAT(
      messageOf<KBError>([] { return VxWordEmbedding(VxWordEmbedding::Dictionary{{"a", {1}}, {"b", {1, 2}}}); }),
      HasSubstr("'b'"));
  EXPECT_THAT(messageOf<KBError>([] { return VxWordEmbedding(VxWordEmbedding::Dictionary{{"a", {INFINITY}}}); }),
              HasSubstr("not finite"));
  EXPECT_THAT(messageOf<QuenfoldError>(
                  [] { return VxWordEmbedding(VxWordEmbedding::Dictionary{{"a", {1}}}, {.revision = -1}); }),
              HasSubstr("-1"));
}

TEST(WordEmbedding, WritesItsWordsWithTheMetadataWhereverItIsTold) {
  const TemporaryFolder folder;
  const VxWordEmbedding embedding(VxWordEmbedding::Dictionary{{"a", {1, 2}}, {"b", {3, 4}}},
                                  {.language = "de", .revision = 2});
  // The model in memory carries no metadata; author and version are seen only in the files that
  // are written.
  EXPECT_EQ(embedding.model().metadata(), inferra::Metadata{});
  // Told a folder, it picks the file name itself; told "named.bin" below, it keeps that name and
  // appends the extension.
  embedding.write(URL(folder / "out/"));
  const VxModel plain = VxModel::modelWithContentsOfURL(URL(folder / "out/WordEmbedding.vxmodel"));
  EXPECT_EQ(plain.metadata().author, KBFullUserName());
  EXPECT_EQ(plain.metadata().shortDescription, std::nullopt);
  EXPECT_EQ(plain.prediction({{"text", "b"}}).value, VxFeatureValue(std::vector<double>{3, 4}));

  embedding.writeToFile(folder / "named.bin",
                        VxModelMetadata{.author = "Ada", .additional = std::map<std::string, std::string>{}});
  const VxModel named = VxModel::modelWithContentsOfURL(URL(folder / "named.bin.vxmodel"));
  EXPECT_EQ(named.metadata().author, "Ada");
  EXPECT_EQ(named.metadata().version, "1");
  EXPECT_EQ(named.metadata().license, std::nullopt);
  EXPECT_EQ(messageOf<QuenfoldError>([&] {
              embedding.write(URL::fromString("https://example.org/w.vxmodel").value());
              return 0;
            }),
            "Parameter fileURL has to be a file URL.");
}

TEST(WordEmbedding, BuildsOnManyThreadsAtOnceEachWithItsOwnModel) {
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([thread] {
      for (int round = 0; round < 5; ++round) {
        const std::string word = "w" + std::to_string(thread);
        // The vector holds the thread's and the round's number, {3, 4} in the last round of the
        // last thread, so an answer from another thread's model would show.
        const VxWordEmbedding embedding(
            std::map<std::string, std::vector<double>>{{word, {1.0 * thread, 1.0 * round}}});
        EXPECT_EQ(embedding.model().prediction({{"text", word}}).value,
                  VxFeatureValue(std::vector<double>{1.0 * thread, 1.0 * round}));
      }
    });
  }
  // Destroying a thread that is still joinable ends the process, so all are joined before the
  // vector goes.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace quenfold::test
