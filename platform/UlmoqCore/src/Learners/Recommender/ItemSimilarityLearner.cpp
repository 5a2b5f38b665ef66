/*
 * Turns a table of interactions into a trained item similarity model and answers that model's
 * calls. Training reads the options, indexes the rows, takes each item's neighbours either from
 * the interactions or from a given table, and builds an `ItemRecommender` from them. The model
 * keeps that recommender beside the index by user, which supplies a user's history at each call.
 * Inside, users and items are plain numbers; identifiers are translated to numbers on the way in
 * and back again by taking rows of the identifier columns. Nothing in the model changes after
 * construction, so its calls share its state without locks.
 */
#include "Learners/Recommender/ItemSimilarityLearner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_map>
#include <utility>

#include <Kembrik/Parallel.hpp>

#include "Learners/Options.hpp"
#include "Learners/Recommender/Interactions.hpp"
#include "Learners/Recommender/Neighbourhoods.hpp"
#include "Learners/TrainingData.hpp"
#include "Tables/Grouping.hpp"

// The calls of a trained model, beside those that every model answers:
//
// "recommend": for each row of the table "query", whose column of users is named as in training, the "top_k" best
// items (10 by default), in a table of the user and item columns, "score" and "rank" (from 1). The items come from
// those of the column of items of the table "restrictions", if it is given. Those of the table "exclude", which has
// both columns, are never recommended to its users, nor, while "exclude_training_interactions" is 1 (the default),
// what the user took in training. A user that training did not see gets the most popular items.
//
// "get_similar_items": the "k" nearest neighbours (10 by default) of each item of the column "items", or with
// "get_all_items" 1 of every item, in a table of the item column, "similar", "score" and "rank". "verbose" 1 reports on
// standard error how many items were asked about.
//
// "precision_recall_by_user": for each distinct user of "indexed_validation_data", in order of first appearance, and
// each of the "cutoffs" in the order given, how many of the first that many items of "recommend_output" (in its row
// order) the user took in the validation data: a table of the user column, "cutoff", "precision" (the share of the
// cut-off), "recall" (the share of the user's items there) and "count" (how many distinct items the user took there).

namespace quenfold::ulmoq {
namespace {

using inferra::ItemRecommender;
using inferra::ItemSimilarity;
using inferra::RatedItem;
using inferra::ScoredItem;

using ItemNumbers = std::vector<std::uint32_t>;

// The column names as they were in training. The tables given to later calls are searched by the
// same names, and the answers carry them too.
struct Names {
  std::string user;
  std::string item;
  std::string rating;  // empty for none
};

// The order matters: the position of a name here is cast to `ItemSimilarity` when the options are
// read, and the enumerator is cast back to a position when the fields are written. A new name must
// stand where its enumerator does.
const std::vector<std::string_view> similarityNames{"cosine", "jaccard", "pearson"};

// The calls gather their results in ordinary vectors, while columns and row lists are built from a
// `RawVector`, so this copies from one to the other.
template <class Element>
RawVector<Element> rawCopyOf(const std::vector<Element>& elements) {
  return RawVector<Element>(elements.begin(), elements.end());
}

Column integersOf(const std::vector<std::int64_t>& numbers) { return Column::ofIntegers(rawCopyOf(numbers)); }
Column realsOf(const std::vector<double>& numbers) { return Column::ofReals(rawCopyOf(numbers)); }

// Makes item numbers serve as row numbers. The column of distinct items holds each identifier at
// the row of its number, so taking these rows from it turns numbers back into identifiers.
Rows rowsOf(const ItemNumbers& numbers) { return rawCopyOf(numbers); }

// The result refers into `table`, so the table must outlive it; callers keep the table in a local
// variable for that reason.
const Column& columnIn(const Table& table, std::string_view name, std::string_view tableName) {
  const Column* column = table.find(name);
  if (!column) throw Error("The table '{}' has no column '{}'.", tableName, quotation(name));
  return *column;
}

// The lower bound also protects the callers, which cast the result to an unsigned type: -1 would
// become an enormous count there.
std::int64_t countArgument(const Parameters& arguments, std::string_view key, std::int64_t fallback) {
  const auto count = arguments.get<std::int64_t>(key, fallback);
  if (count < 1) throw Error("The parameter '{}' must be at least 1, but it is {}.", key, count);
  return count;
}

// Keeps the order and any repeats of the list, so a cut-off given twice is reported twice. Since
// each is at least 1, the precision can be divided by it.
std::vector<std::int64_t> cutoffsIn(const Parameters& arguments) {
  const Value given = arguments.get<Value>("cutoffs");
  // The type is tested first, so that `list()` is read only from a value that is a list.
  if (given.type() != Type::list || given.list().empty())
    throw Error("The parameter 'cutoffs' must hold at least one whole number.");
  std::vector<std::int64_t> cutoffs;
  for (const Value& cutoff : given.list()) {
    if (cutoff.type() != Type::integer || cutoff.integer() < 1)
      throw Error("The parameter 'cutoffs' must hold only whole numbers of at least 1.");
    cutoffs.push_back(cutoff.integer());
  }
  return cutoffs;
}

// Answers the calls from state that the constructor fills and that only const methods read
// afterwards. The recommender knows items by number and knows nothing of users, so this class
// finds a user's history and hands it over with each request.
class TrainedItemSimilarity final : public TrainedModel {
 public:
  TrainedItemSimilarity(Interactions interactions, Names names, std::shared_ptr<const ItemRecommender> recommender,
                        Parameters fields)
      : interactions_(std::move(interactions)),
        names_(std::move(names)),
        recommender_(std::move(recommender)),
        fields_(std::move(fields)) {
    // Reads the member, not the parameter of nearly the same name, which has been moved from by
    // now. The identifiers are distinct, so no entry is dropped.
    for (std::uint32_t user = 0; user < interactions_.userCount(); ++user)
      userNumbers_.emplace(interactions_.users[user], user);
  }

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return recommender_; }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }

  // A name that is not listed here gives nothing rather than an error, so the caller can tell an
  // unknown method from one that failed.
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override {
    if (method == "recommend") return recommend(arguments);
    if (method == "get_similar_items") return similarItems(arguments);
    if (method == "precision_recall_by_user") return precisionAndRecall(arguments);
    return std::nullopt;
  }

 private:
  /// The numbers of the known items among the cells of `column`, which must be item identifiers.
  [[nodiscard]] ItemNumbers itemNumbersIn(const Column& column, std::string_view name) const {
    // An identifier of another type than in training is an error here; without this check it would
    // match nothing and be dropped like an unknown item.
    requireIdentifiers(column, name, interactions_.items.type());
    ItemNumbers numbers;
    // Unknown items are passed over, while order and repeats stay: cells b, x, a, b with x unknown
    // give the numbers of b, a and b.
    for (std::size_t row = 0; row < column.size(); ++row)
      if (const auto number = itemNumberOf(column[row])) numbers.push_back(*number);
    return numbers;
  }

  // Picks the lookup by the type of the identifier. Values of other types, missing ones among
  // them, have no number.
  [[nodiscard]] std::optional<std::uint32_t> itemNumberOf(const Value& identifier) const {
    if (identifier.type() == Type::integer) return recommender_->numberOf(identifier.integer());
    if (identifier.type() == Type::text) return recommender_->numberOf(identifier.text());
    return std::nullopt;
  }

  // Gives the user's items with their ratings, in rising order of item, with a rating of 1 where
  // training had none. An unseen user gets an empty history, not an error.
  [[nodiscard]] std::vector<RatedItem> historyOf(const Value& user) const {
    const auto found = userNumbers_.find(user);
    if (found == userNumbers_.end()) return {};
    std::vector<RatedItem> history;
    for (std::size_t index = interactions_.userOffsets[found->second];
         index < interactions_.userOffsets[found->second + 1]; ++index)
      history.push_back({interactions_.userItems[index], interactions_.userRating(index)});
    return history;
  }

  /// The items that the table "exclude" names for each of its users, in rising order.
  [[nodiscard]] std::unordered_map<Value, ItemNumbers, ValueHash> exclusionsIn(const Parameters& arguments) const {
    std::unordered_map<Value, ItemNumbers, ValueHash> exclusions;
    const auto table = arguments.find<Table>("exclude");
    // Without the table the map is empty, and the lookups in `recommend` then find nothing for any
    // user.
    if (!table) return exclusions;
    const Column& users = columnIn(*table, names_.user, "exclude");
    const Column& items = columnIn(*table, names_.item, "exclude");
    requireIdentifiers(users, names_.user, interactions_.users.type());
    requireIdentifiers(items, names_.item, interactions_.items.type());
    // The map is keyed by identifier and not by user number, so exclusions also hold for users
    // whom training did not see. Items that training did not see are skipped, as they have no
    // number. A repeated row leaves its number in the list twice.
    for (std::size_t row = 0; row < table->rowCount(); ++row)
      if (const auto item = itemNumberOf(items[row])) exclusions[users[row]].push_back(*item);
    for (auto& [user, numbers] : exclusions) std::ranges::sort(numbers);
    return exclusions;
  }

  // Works in two steps: the rows of the query are answered in parallel, each on its own, and then
  // the answers are laid end to end in the order of the query. A user who stands in two rows is
  // answered twice.
  [[nodiscard]] Variant recommend(const Parameters& arguments) const {
    arguments.allowOnly({"query", "top_k", "restrictions", "exclude", "exclude_training_interactions"});
    const auto query = arguments.get<Table>("query");
    const Column& users = columnIn(query, names_.user, "query");
    requireIdentifiers(users, names_.user, interactions_.users.type());
    const auto count = static_cast<std::size_t>(countArgument(arguments, "top_k", 10));
    const bool excludesTraining = arguments.get<bool>("exclude_training_interactions", true);
    // Stays empty without the table, which becomes a null pointer below. A table that names no
    // known item still yields a restriction, one made from an empty list, and so is not the same
    // as no table.
    std::optional<inferra::ItemRestriction> restriction;
    if (const auto table = arguments.find<Table>("restrictions"))
      restriction =
          recommender_->restrictionTo(itemNumbersIn(columnIn(*table, names_.item, "restrictions"), names_.item));
    const auto exclusions = exclusionsIn(arguments);

    // There is one place for each row of the query, sized before the loop. Each task writes only
    // its own place, so no lock is needed and the order does not depend on the threads.
    std::vector<std::vector<ScoredItem>> answers(users.size());
    kembrik::parallelFor(users.size(), [&](std::size_t row) {
      const Value user = users[row];
      const auto excluded = exclusions.find(user);
      // The choice only points at the exclusions and the restriction. Both outlive the loop and
      // are not changed in it, so all threads can share them.
      const inferra::ItemChoice choice{
          .excluded = excluded == exclusions.end() ? std::span<const std::uint32_t>() : std::span(excluded->second),
          .restriction = restriction ? &*restriction : nullptr,
          .includesHistory = !excludesTraining};
      answers[row] = recommender_->recommend(historyOf(user), count, choice);
    });

    Rows userRows;
    ItemNumbers items;
    std::vector<double> scores;
    std::vector<std::int64_t> ranks;
    // Writes one output row per recommended item; a query row without any leaves no trace. Answers
    // of 2, 0 and 1 items give the user rows 0, 0, 2 and the ranks 1, 2, 1.
    for (std::size_t row = 0; row < answers.size(); ++row) {
      for (std::size_t rank = 0; rank < answers[row].size(); ++rank) {
        userRows.push_back(static_cast<Row>(row));
        items.push_back(answers[row][rank].item);
        scores.push_back(answers[row][rank].score);
        ranks.push_back(static_cast<std::int64_t>(rank) + 1);
      }
    }
    Table table;
    // `userRows` counts rows of the query, so the users are taken from its own column. That also
    // covers users who have no number in the interactions.
    table.add(names_.user, users.take(userRows));
    table.add(names_.item, interactions_.items.take(rowsOf(items)));
    table.add("score", realsOf(scores));
    table.add("rank", integersOf(ranks));
    return table;
  }

  // Reads the neighbours that training stored and compares nothing anew, so "k" cannot bring back
  // more than the neighbourhood size that the model was trained with.
  [[nodiscard]] Variant similarItems(const Parameters& arguments) const {
    arguments.allowOnly({"items", "k", "verbose", "get_all_items"});
    const auto count = static_cast<std::size_t>(countArgument(arguments, "k", 10));
    const bool isVerbose = arguments.get<bool>("verbose", false);
    ItemNumbers asked(interactions_.itemCount());
    // With "get_all_items" the column "items" is not read, even if it is given. Otherwise the
    // vector sized above is replaced by the known items of that column, and only those are counted
    // in the report.
    if (arguments.get<bool>("get_all_items", false))
      std::iota(asked.begin(), asked.end(), 0);
    else
      asked = itemNumbersIn(arguments.get<Column>("items"), "items");
    if (isVerbose) std::fprintf(stderr, "Finding the items most similar to each of %zu items.\n", asked.size());

    ItemNumbers items, similar;
    std::vector<double> scores;
    std::vector<std::int64_t> ranks;
    // Takes the first places, relying on the neighbours being stored best first, as the search
    // leaves them. An item with 3 neighbours gives 3 rows for a "k" of 10, and one without
    // neighbours gives none.
    for (const std::uint32_t item : asked) {
      const auto [others, similarities] = recommender_->neighbours(item);
      for (std::size_t place = 0; place < std::min(count, others.size()); ++place) {
        items.push_back(item);
        similar.push_back(others[place]);
        scores.push_back(similarities[place]);
        ranks.push_back(static_cast<std::int64_t>(place) + 1);
      }
    }
    Table table;
    table.add(names_.item, interactions_.items.take(rowsOf(items)));
    table.add("similar", interactions_.items.take(rowsOf(similar)));
    table.add("score", realsOf(scores));
    table.add("rank", integersOf(ranks));
    return table;
  }

  // Compares two tables with each other. The recommender is not asked; the model lends only its
  // column names and identifier types.
  [[nodiscard]] Variant precisionAndRecall(const Parameters& arguments) const {
    arguments.allowOnly({"indexed_validation_data", "recommend_output", "cutoffs"});
    const auto truth = arguments.get<Table>("indexed_validation_data");
    const auto recommended = arguments.get<Table>("recommend_output");
    const std::vector<std::int64_t> cutoffs = cutoffsIn(arguments);
    // Takes nothing but the type from `known`, so users and items that training never saw are
    // accepted. The column is returned by value, so each result stands on its own.
    const auto identifiers = [&](const Table& table, const std::string& name, std::string_view tableName,
                                 const Column& known) {
      const Column& column = columnIn(table, name, tableName);
      requireIdentifiers(column, name, known.type());
      return column;
    };
    const Column truthUsers = identifiers(truth, names_.user, "indexed_validation_data", interactions_.users);
    const Column truthItems = identifiers(truth, names_.item, "indexed_validation_data", interactions_.items);
    const Column givenUsers = identifiers(recommended, names_.user, "recommend_output", interactions_.users);
    const Column givenItems = identifiers(recommended, names_.item, "recommend_output", interactions_.items);

    // Numbers shared by both tables; the users of the validation data come first.
    const Column allUsers = truthUsers.appending(givenUsers);
    // The rows of the validation data come first in both groupings and those of the
    // recommendations follow, so row r of "recommend_output" is row `truth.rowCount() + r` here.
    const Grouping users = groupingOf(allUsers), items = groupingOf(truthItems.appending(givenItems));
    std::size_t truthUserCount = 0;
    // Numbers follow first appearance, so the highest one among the validation rows bounds its
    // users. With users a, b, a there and b, c recommended, the numbers are 0, 1, 0, 1, 2 and the
    // count is 2, which leaves out c.
    for (std::size_t row = 0; row < truth.rowCount(); ++row)
      truthUserCount = std::max<std::size_t>(truthUserCount, users.groupOfRow[row] + 1);

    std::vector<ItemNumbers> relevant(truthUserCount), given(truthUserCount);
    for (std::size_t row = 0; row < truth.rowCount(); ++row)
      relevant[users.groupOfRow[row]].push_back(items.groupOfRow[row]);
    // Sorting serves the binary search below, and dropping repeats makes the size the number of
    // distinct items, which is the divisor of the recall.
    for (ItemNumbers& numbers : relevant) {
      std::ranges::sort(numbers);
      numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    }
    // Keeps the recommended items in row order, which is their ranking. Users without validation
    // data are left out, as there is nothing to measure them against.
    for (std::size_t row = truth.rowCount(); row < allUsers.size(); ++row)
      if (const std::uint32_t user = users.groupOfRow[row]; user < truthUserCount)
        given[user].push_back(items.groupOfRow[row]);

    Rows userRows;
    std::vector<std::int64_t> cuts, counts;
    std::vector<double> precisions, recalls;
    for (std::uint32_t user = 0; user < truthUserCount; ++user) {
      // Counts afresh for each cut-off, because the cut-offs may come in any order.
      for (const std::int64_t cutoff : cutoffs) {
        std::vector<std::uint32_t> seen;
        std::size_t hits = 0;
        // The cut-off limits distinct items, so a repeated one uses up no place. For
        // recommendations a, b, a, c, the relevant items a and c and a cut-off of 3, `seen`
        // becomes a, b, c with 2 hits: precision 2/3, recall 2/2.
        for (std::size_t place = 0; place < given[user].size() && seen.size() < static_cast<std::size_t>(cutoff);
             ++place) {
          const std::uint32_t item = given[user][place];
          if (std::ranges::find(seen, item) != seen.end()) continue;
          seen.push_back(item);
          hits += std::ranges::binary_search(relevant[user], item);
        }
        userRows.push_back(users.firstRows[user]);
        cuts.push_back(cutoff);
        counts.push_back(static_cast<std::int64_t>(relevant[user].size()));
        // Divides by the cut-off even if fewer items were recommended: 2 hits among 3 items at a
        // cut-off of 5 give 0.4.
        precisions.push_back(static_cast<double>(hits) / static_cast<double>(cutoff));
        // The divisor is at least 1, since every user below `truthUserCount` has a row in the
        // validation data.
        recalls.push_back(static_cast<double>(hits) / static_cast<double>(relevant[user].size()));
      }
    }
    Table table;
    table.add(names_.user, allUsers.take(userRows));
    table.add("cutoff", integersOf(cuts));
    table.add("precision", realsOf(precisions));
    table.add("recall", realsOf(recalls));
    table.add("count", integersOf(counts));
    return table;
  }

  // Holds the index by user in full, but of the index by item only the offsets; training empties
  // the rest before handing it over.
  Interactions interactions_;
  Names names_;
  std::shared_ptr<const ItemRecommender> recommender_;
  Parameters fields_;
  // The number of each training user by identifier, the inverse of `interactions_.users`.
  std::unordered_map<Value, std::uint32_t, ValueHash> userNumbers_;
};

/// Throws unless a table of side data is absent or empty.
void requireNoSideData(const Parameters& arguments, std::string_view key) {
  const auto table = arguments.find<Table>(key);
  if (table && (table->columnCount() > 0 || table->rowCount() > 0))
    throw Error("This model takes no side data, so '{}' must be an empty table.", key);
}

// Three lists in step: place r of each belongs to row r of the table and says that `similar` is a
// neighbour of `items` with that score.
struct GivenNeighbours {
  Column items, similar;
  std::vector<double> scores;
};

/// The table "nearest_items", checked against the items of the interactions.
std::optional<GivenNeighbours> givenNeighboursIn(const Parameters& arguments, const std::string& itemName,
                                                 Type itemType) {
  // An absent "extra_data" counts as an empty one. Only the absence of the table gives no result,
  // which tells training to compute the neighbours itself.
  auto extra = arguments.get<Parameters>("extra_data", {});
  extra.allowOnly({"nearest_items"});
  const auto table = extra.find<Table>("nearest_items");
  if (!table) return std::nullopt;
  for (const std::string& name : table->names())
    if (name != itemName && name != "similar" && name != "score" && name != "rank")
      throw Error("The nearest items have a column '{}', but only '{}', 'similar', 'score' and 'rank' belong there.",
                  quotation(name), quotation(itemName));
  GivenNeighbours given{columnIn(*table, itemName, "nearest_items"), columnIn(*table, "similar", "nearest_items"), {}};
  requireIdentifiers(given.items, itemName, itemType);
  requireIdentifiers(given.similar, "similar", itemType);
  const Column& scores = columnIn(*table, "score", "nearest_items");
  // A column without rows passes whatever its type is, as there is no score to misread.
  if (scores.size() > 0 && !scores.isNumeric())
    throw Error("The column 'score' of the nearest items must hold numbers.");
  for (std::size_t row = 0; row < scores.size(); ++row) {
    // Looks for a missing cell before reading its number. Infinities and NaN are refused as well;
    // a NaN would upset the ordering by score later.
    if (scores.isMissing(row) || !std::isfinite(scores.number(row)))
      throw Error("Column 'score', row {}: the similarity is not a finite number.", row);
    given.scores.push_back(scores.number(row));
  }
  return given;
}

/// Throws if the given pairs name an item with itself, or a pair twice.
void requireDistinctPairs(const ItemNumbers& items, const ItemNumbers& similar) {
  // Sorts row numbers instead of the pairs, so that the message can name the rows. Equal pairs
  // become adjacent, and the stable sort keeps the earlier row first: for (1, 2), (3, 4), (1, 2)
  // the order is 0, 2, 1, and row 2 is said to repeat row 0.
  std::vector<std::size_t> rows(items.size());
  std::iota(rows.begin(), rows.end(), 0);
  for (const std::size_t row : rows)
    if (items[row] == similar[row]) throw Error("Row {} of the nearest items pairs an item with itself.", row);
  std::ranges::stable_sort(rows, {}, [&](std::size_t row) { return std::pair(items[row], similar[row]); });
  for (std::size_t place = 1; place < rows.size(); ++place)
    if (items[rows[place]] == items[rows[place - 1]] && similar[rows[place]] == similar[rows[place - 1]])
      throw Error("Row {} of the nearest items repeats the pair of row {}.", rows[place], rows[place - 1]);
}

// An item that comes only from the given neighbours has no users; its mean is set to 0 to avoid
// dividing by zero.
std::vector<double> meanRatingsOf(const Interactions& interactions) {
  std::vector<double> means(interactions.itemCount());
  for (std::size_t item = 0; item < means.size(); ++item) {
    double sum = 0;
    for (std::size_t index = interactions.itemOffsets[item]; index < interactions.itemOffsets[item + 1]; ++index)
      sum += interactions.itemRating(index);
    means[item] = interactions.popularity(item) > 0 ? sum / interactions.popularity(item) : 0;
  }
  return means;
}

}  // namespace

// Checks everything it can before the costly search: first the options, then the columns, then the
// given neighbours. The interactions are indexed before any neighbour is handled, because that
// step gives the items their numbers.
std::unique_ptr<TrainedModel> learnItemSimilarity(const Parameters& arguments) {
  arguments.allowOnly({"dataset", "user_data", "item_data", "opts", "extra_data"});
  const Table dataset = tableWithRows(arguments, "dataset");
  requireNoSideData(arguments, "user_data");
  requireNoSideData(arguments, "item_data");
  Options options(arguments, "opts");
  const auto named = [&](std::string_view key, std::string_view role) {
    const auto name = options.find<std::string>(key);
    if (!name) throw Error("The option '{}' must name the column of the {}.", key, role);
    return *name;
  };
  const Names names{named("user_id", "users"), named("item_id", "items"),
                    options.find<std::string>("target").value_or("")};
  NeighbourhoodOptions choice{
      .similarity = static_cast<ItemSimilarity>(options.choice("similarity_type", similarityNames)),
      .threshold = options.real("threshold", 0.001, {}),
      .size = static_cast<std::size_t>(options.integer("max_item_neighborhood_size", 64, 1)),
      .passes = static_cast<std::size_t>(options.integer("max_data_passes", 1024, 1))};
  // Stands after the last option is read; a new option must be read above it.
  options.finish();
  if (choice.similarity == ItemSimilarity::pearson && names.rating.empty())
    throw Error("The similarity 'pearson' compares ratings, so it needs the option 'target'.");

  // The identifiers are checked before indexing because the type of the items is needed to check
  // the given neighbours against.
  const Column& itemColumn = columnIn(dataset, names.item, "dataset");
  requireIdentifiers(columnIn(dataset, names.user, "dataset"), names.user);
  requireIdentifiers(itemColumn, names.item);
  const auto given = givenNeighboursIn(arguments, names.item, itemColumn.type());
  InteractionColumns columns{names.user, names.item, names.rating, {}};
  // Gives numbers also to items that only the given neighbours name. The order fixes the meaning
  // of `moreItemNumbers` below: 0 for the items, 1 for their neighbours.
  if (given) columns.moreItems = {given->items, given->similar};
  Interactions interactions = interactionsOf(dataset, columns);
  // Looks at the rows of the table and not at the indexed ratings, which are means over repeated
  // pairs: -1 and 3 for the same pair would become 1 and hide the negative one. Indexing has
  // already made sure that the ratings are numbers.
  if (choice.similarity == ItemSimilarity::jaccard && interactions.isRated) {
    const Column& ratings = dataset.column(names.rating);
    for (std::size_t row = 0; row < ratings.size(); ++row)
      if (ratings.number(row) < 0)
        throw Error("Column '{}', row {}: Jaccard similarity needs ratings of at least 0, but this one is {}.",
                    quotation(names.rating), row, ratings.number(row));
  }
  const std::vector<double> means =
      choice.similarity == ItemSimilarity::pearson ? meanRatingsOf(interactions) : std::vector<double>();
  Neighbourhoods neighbourhoods;
  if (given) {
    // Compares numbers rather than identifiers, so it has to wait for the indexing.
    requireDistinctPairs(interactions.moreItemNumbers[0], interactions.moreItemNumbers[1]);
    neighbourhoods = givenNeighbourhoods(interactions, interactions.moreItemNumbers[0], interactions.moreItemNumbers[1],
                                         given->scores, choice);
  } else {
    neighbourhoods = neighbourhoodsOf(interactions, means, choice);
  }
  // The limit applies to the neighbours of all items together, so many items with small
  // neighbourhoods can reach it too.
  if (neighbourhoods.items.size() > ItemRecommender::mostNeighbours)
    throw Error("The items have more neighbours than a model can hold; lower 'max_item_neighborhood_size'.");

  std::vector<std::uint32_t> popularity(interactions.itemCount());
  for (std::size_t item = 0; item < popularity.size(); ++item) popularity[item] = interactions.popularity(item);
  auto recommender = std::make_shared<const ItemRecommender>(
      choice.similarity, interactions.isRated, labelsOf(interactions.items), std::move(popularity), means,
      std::move(neighbourhoods.counts), std::move(neighbourhoods.items), std::move(neighbourhoods.scores));

  // The counts are read here, before the interactions are moved away. Repeated pairs count once in
  // "num_observations", and "num_items" includes items known only from the given neighbours.
  Parameters fields{{"user_id", names.user},
                    {"item_id", names.item},
                    {"similarity_type", std::string(similarityNames[static_cast<std::size_t>(choice.similarity)])},
                    {"threshold", choice.threshold},
                    {"max_item_neighborhood_size", static_cast<std::int64_t>(choice.size)},
                    {"max_data_passes", static_cast<std::int64_t>(choice.passes)},
                    {"num_users", static_cast<std::int64_t>(interactions.userCount())},
                    {"num_items", static_cast<std::int64_t>(interactions.itemCount())},
                    {"num_observations", static_cast<std::int64_t>(interactions.count())}};
  if (interactions.isRated) fields.set("target", names.rating);
  // Recommending reads the interactions by user only.
  interactions.itemUsers = {};
  // The offsets by item stay, as do the users' items and ratings, from which the histories are
  // read.
  interactions.itemRatings = {};
  interactions.moreItemNumbers = {};
  return std::make_unique<TrainedItemSimilarity>(std::move(interactions), names, std::move(recommender),
                                                 std::move(fields));
}

}  // namespace quenfold::ulmoq
