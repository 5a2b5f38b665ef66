/*
 * Checks an item recommender on three items whose neighbours are few enough to work out by hand.
 * The fixture holds the stored parts and turns them into either a live recommender or the payload
 * bytes that a reader takes. One comparison of the two forms ties the hand-written layout to the
 * real writer. The first test predicts from histories, with and without ratings; the second
 * damages a fresh copy of the parts in each round and expects the reader to say what is wrong.
 */
#include <cmath>
#include <functional>

#include <Inferra/ItemRecommender.hpp>
#include <Kembrik/Error.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::inferra {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Three items, 10, 20 and 30, taken by 1, 3 and 2 users. 30 is 10's neighbour, and 20 and 10 are 30's, equally.
struct Parts {
  ItemSimilarity similarity = ItemSimilarity::cosine;
  bool usesRatings = false;
  // The arrays below refer to an item by its position here: 20 is position 1, so its popularity is
  // 3.
  std::vector<std::int64_t> items{10, 20, 30};
  std::vector<std::uint32_t> popularity{1, 3, 2};
  std::vector<double> means;
  // Cuts the two flat arrays below into one run for each item: 10 takes the first entry, 20 none
  // and 30 the last two. The counts must add up to the length of those arrays, here 3, which is
  // why {1, 1, 2} is refused.
  std::vector<std::uint32_t> counts{1, 0, 2};
  std::vector<std::uint32_t> neighbours{2, 1, 0};
  // Must not rise within one item's run: with 0.1 at position 1, 30's run would read 0.1, 0.5.
  std::vector<double> similarities{0.5, 0.5, 0.5};

  [[nodiscard]] ItemRecommender recommender() const {
    return {similarity, usesRatings, Labels(items), popularity, means, counts, neighbours, similarities};
  }
  /// Laid out by hand, so that damaged parts need no recommender.
  [[nodiscard]] std::string payload() const {
    kembrik::ArchiveWriter writer;
    // These writes must keep the order of the recommender's own, or the byte comparison in the
    // second test fails.
    writer.writeCase(similarity);
    writer.writeFlag(usesRatings);
    Labels(items).write(writer);
    writer.writeArray(popularity);
    writer.writeArray(means);
    writer.writeArray(counts);
    writer.writeArray(neighbours);
    writer.writeArray(similarities);
    return writer.bytes();
  }
};

ItemRecommender recommenderFrom(std::string_view payload) {
  kembrik::ArchiveReader reader(payload, "The payload");
  return ItemRecommender::read(reader);
}

std::vector<std::int64_t> recommended(const ItemRecommender& recommender, const VxFeatures& inputs) {
  return recommender.predict(inputs).value.intsValue();
}

TEST(ItemRecommender, RecommendsFromAHistoryAlone) {
  const ItemRecommender recommender = recommenderFrom(Parts().payload());
  // 30's neighbours are equally similar, so the more popular comes first; 99 is unknown.
  EXPECT_THAT(recommended(recommender, {{"items", std::vector<std::int64_t>{30, 99}}}), ElementsAre(20, 10));
  // With nothing in the history popularity alone decides: 20 with 3 users, then 30 with 2, and the
  // count of 2 cuts off 10.
  EXPECT_THAT(recommended(recommender, {{"items", std::vector<std::int64_t>{}}, {"count", 2}}), ElementsAre(20, 30));
  // Items of the history are not recommended again, so a full history leaves nothing.
  EXPECT_THAT(recommended(recommender, {{"items", std::vector<std::int64_t>{10, 20, 30}}}), ElementsAre());
  EXPECT_THAT(test::messageOf<KBError>([&] { return recommender.predict({}); }), HasSubstr("'items'"));
  EXPECT_THAT(test::messageOf<KBError>(
                  [&] { return recommender.predict({{"items", std::vector<std::int64_t>{}}, {"count", 0}}); }),
              HasSubstr("'count' must be at least 1"));

  // Cosine similarity works with ratings but without their means, so `means` can stay empty here.
  Parts rated;
  rated.usesRatings = true;
  const ItemRecommender withRatings = rated.recommender();
  EXPECT_THAT(
      test::messageOf<KBError>([&] {
        return withRatings.predict({{"items", std::vector<std::int64_t>{30}}, {"ratings", std::vector{1.0, 2.0}}});
      }),
      HasSubstr("2 numbers for 1 items"));
  // A rating of 2 doubles 30's votes, and a negative one turns them around.
  EXPECT_EQ(withRatings.predict({{"items", std::vector<std::int64_t>{30}}, {"ratings", std::vector{2.0}}}).scores,
            (std::vector<VxScoredLabel>{{20, 1.0}, {10, 1.0}}));
  // A vote is rating times similarity, -2 * 0.5 = -1 for both, and the tie still puts the more
  // popular 20 first.
  EXPECT_EQ(withRatings.predict({{"items", std::vector<std::int64_t>{30}}, {"ratings", std::vector{-2.0}}}).scores,
            (std::vector<VxScoredLabel>{{20, -1.0}, {10, -1.0}}));
}

TEST(ItemRecommender, RefusesAFileWhoseNeighboursDoNotHoldTogether) {
  kembrik::ArchiveWriter written;
  Parts().recommender().write(written);
  EXPECT_EQ(written.bytes(), Parts().payload());

  // Positions run from 0 to 2, so a neighbour of 3 points past the items, and a 0 in the first run
  // makes 10 its own neighbour. Pearson needs ratings and their means: the last two entries lack
  // first the ratings, then only the means.
  const std::pair<std::function<void(Parts&)>, const char*> damages[] = {
      {[](Parts& parts) { parts.popularity.pop_back(); }, "does not describe every item"},
      {[](Parts& parts) { parts.counts = {1, 1, 2}; }, "do not add up"},
      {[](Parts& parts) { parts.neighbours[0] = 3; }, "a neighbour is no item"},
      {[](Parts& parts) { parts.neighbours[0] = 0; }, "its own neighbour"},
      {[](Parts& parts) { parts.similarities[1] = NAN; }, "not a number"},
      {[](Parts& parts) { parts.similarities[1] = 0.1; }, "out of order"},
      {[](Parts& parts) { parts.items = {10, 20, 10}; }, "comes twice"},
      {[](Parts& parts) { parts.similarity = ItemSimilarity::pearson; }, "lack ratings"},
      {[](Parts& parts) { parts.usesRatings = true, parts.similarity = ItemSimilarity::pearson; }, "mean ratings"},
  };
  for (const auto& [damage, problem] : damages) {
    // Made anew in each round, so that no damage carries over into the next.
    Parts parts;
    damage(parts);
    EXPECT_THAT(test::messageOf<KBError>([&] { return recommenderFrom(parts.payload()); }), HasSubstr(problem))
        << problem;
  }
}

}  // namespace
}  // namespace quenfold::inferra
