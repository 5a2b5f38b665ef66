/*
 * Checks the text learners at two levels. The chain gradient and the sparse logistic solver are
 * compared directly with mathematics that the tests work out again by plainer means. The
 * classifier and the word tagger are trained through a model's "train" call on small generated
 * tables, and the learning tests then ask for predictions on tables drawn with another seed. The
 * generators take their random numbers from the given seed, so two trainings on one table can be
 * compared exactly. The accuracy thresholds rest on what the generators guarantee, such as a topic
 * word in each sentence, so a change there can invalidate them.
 */
#include <cmath>
#include <numeric>

#include <Inferra/Text/TextClassifier.hpp>
#include <Inferra/Text/WordEmbedding.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>

#include "Learners/Text/ChainGradient.hpp"
#include "Learners/Text/SparseLogisticSolver.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"
#include "platform/UlmoqCore/Learners/TabularFixture.hpp"
#include "platform/UlmoqCore/Tables/Cells.hpp"

namespace quenfold::ulmoq {
namespace {

using namespace testing;
using test::messageOf;

/// The negative log-probability of `tags` under a chain, summed over every path of labels.
double chainLoss(const inferra::Grid& scores, const inferra::Grid& transitions,
                 const std::vector<std::uint32_t>& tags) {
  // A row of `scores` belongs to a token and a column to a label, while `transitions[a][b]` is
  // what a path gains by having label b right after label a.
  const std::size_t labels = scores.width(), tokens = scores.size();
  // The first token has no predecessor, so a path of n tokens adds n scores but only n - 1
  // transitions. The path 2, 0, 0, 1 takes the transitions 2 to 0, 0 to 0 and 0 to 1.
  const auto pathScore = [&](const std::vector<std::uint32_t>& path) {
    double sum = 0;
    for (std::size_t token = 0; token < tokens; ++token) {
      sum += scores[token][path[token]];
      if (token > 0) sum += transitions[path[token - 1]][path[token]];
    }
    return sum;
  };
  double partition = 0;
  std::vector<std::uint32_t> path(tokens);
  // Each path is a number written in base `labels`, with the first token as its lowest digit. With
  // 3 labels and 4 tokens there are 81 paths, and number 5 stands for the path 2, 1, 0, 0. The
  // work grows exponentially with the tokens, so this suits only tiny grids.
  for (std::size_t number = 0; number < std::pow(labels, tokens); ++number) {
    for (std::size_t token = 0, rest = number; token < tokens; ++token, rest /= labels) path[token] = rest % labels;
    partition += std::exp(pathScore(path));
  }
  // The probability of the right path is exp(its score) / partition, so its negative logarithm is
  // this difference. It needs no recursion over tokens, which makes it an independent check of the
  // gradient.
  return std::log(partition) - pathScore(tags);
}

TEST(ChainGradient, IsTheSlopeOfTheLogLossOfTheRightPath) {
  kembrik::Random random(3);
  inferra::Grid scores(4, 3), transitions(3, 3);
  for (float& cell : scores.cells()) cell = static_cast<float>(random.normal());
  for (float& cell : transitions.cells()) cell = static_cast<float>(random.normal());
  const std::vector<std::uint32_t> tags{2, 0, 0, 1};
  const ChainGradient gradient = chainGradient(scores, transitions, tags);

  // The slope is estimated by a central difference, whose error shrinks with the square of the
  // step. The cells are floats, so a much smaller step would drown in their rounding.
  constexpr float step = 1e-2;
  // The grids are taken by pointer because `chainLoss` reads the same two objects: a cell changed
  // through `grid` changes the loss.
  for (auto [grid, slopes] : {std::pair{&scores, &gradient.scores}, {&transitions, &gradient.transitions}}) {
    for (std::size_t cell = 0; cell < grid->cells().size(); ++cell) {
      float& value = grid->cells()[cell];
      value += step;
      const double above = chainLoss(scores, transitions, tags);
      value -= 2 * step;
      const double below = chainLoss(scores, transitions, tags);
      // Puts the cell back, up to float rounding, before the next one is tried. Otherwise the
      // later slopes would be measured at another point than the one `gradient` was computed for.
      value += step;
      EXPECT_NEAR(slopes->cells()[cell], (above - below) / (2 * step), 2e-3) << cell;
    }
  }
}

TEST(SparseLogisticSolver, SettlesWhereTheWeightsBalanceTheErrors) {
  // Three labels, each with a feature of its own, one shared feature that misleads, and the constant.
  kembrik::Random random(5);
  // An example is a list of terms, each a feature's row in the weights and its value there.
  std::vector<std::vector<inferra::Term>> examples;
  TextLabels labels{3, {}};
  for (std::uint32_t example = 0; example < 300; ++example) {
    const std::uint32_t label = example % 3;
    const bool clear = random.uniform() < 0.8;
    // About four in five examples carry the feature of their own label and the rest that of the
    // next one, where label 2 wraps round to feature 0. The labels therefore cannot be separated
    // perfectly, and the weights settle at moderate values.
    examples.push_back({{clear ? label : (label + 1) % 3, 1}, {3, static_cast<float>(random.uniform())}, {4, 1}});
    labels.ofText.push_back(label);
  }
  constexpr double cost = 1;
  const inferra::Grid weights = solveSparseLogistic(examples, labels, 5, cost, 0.001);

  // At the optimum, the weights are the cost times the sum of each example's vector times its error.
  inferra::Grid balance(5, 3);
  // Rebuilds the right-hand side of the optimum's equation from the returned weights alone, so the
  // check doesn't depend on how the solver got there.
  for (std::size_t example = 0; example < examples.size(); ++example) {
    std::vector<float> scores(3);
    for (const auto [row, value] : examples[example]) inferra::addScaled(scores, weights[row], value);
    inferra::normalizeExponentially(scores);
    // Turns probabilities into errors. Probabilities 0.7, 0.2 and 0.1 with label 0 right become
    // -0.3, 0.2 and 0.1, and the negative factor below then raises the weights of label 0 and
    // lowers the others.
    scores[labels.ofText[example]] -= 1;
    for (const auto [row, value] : examples[example]) inferra::addScaled(balance[row], scores, -cost * value);
  }
  // The solver stops near the optimum rather than on it, so each weight may be off by 5 percent
  // and 0.05 more. The fixed part keeps weights close to zero from needing an impossible
  // precision.
  for (std::size_t cell = 0; cell < balance.cells().size(); ++cell)
    EXPECT_NEAR(balance.cells()[cell], weights.cells()[cell], 0.05 * std::abs(weights.cells()[cell]) + 0.05) << cell;
  EXPECT_GT(weights[0][0], 1);
}

/// Texts of three topics, each of a few words of its own among words that say nothing.
class TextCorpus : public Test {
 protected:
  // Builds a table whose rows go through the three topics in turn, so any count divisible by three
  // is balanced. A sentence has five words: a filler, a word of the topic, and three drawn from
  // either with equal chance. The second word guarantees that every sentence reveals its topic.
  Table texts(std::size_t count, std::uint64_t seed) const {
    kembrik::Random random(seed);
    const std::vector<std::vector<std::string>> topics{{"goal", "match", "striker", "referee", "league"},
                                                       {"rain", "sunny", "forecast", "cloudy", "storm"},
                                                       {"pasta", "recipe", "oven", "spicy", "dessert"}};
    const std::vector<std::string> filler{"the", "a", "today", "really", "what", "about", "I", "think"};
    const auto pick = [&](const std::vector<std::string>& words) { return words[random.below(words.size())]; };
    ColumnBuilder text(Type::text), label(Type::text);
    for (std::size_t row = 0; row < count; ++row) {
      const std::size_t topic = row % topics.size();
      std::string sentence = pick(filler) + " " + pick(topics[topic]);
      for (int word = 0; word < 3; ++word) sentence += " " + pick(random.uniform() < 0.5 ? topics[topic] : filler);
      text.appendText(sentence + "!");
      label.appendText(std::array{"sport", "weather", "food"}[topic]);
    }
    return {{"text", std::move(text).finish()}, {"label", std::move(label).finish()}};
  }

  // Trains a new model on each call, so models of one test share no training state. The validation
  // table is empty unless a test passes another.
  Model trainedOn(const Table& table, Parameters options, const Variant& validation = Table()) const {
    Model model{"nlp_classifier_model"};
    model.call("train", {{"data", table},
                         {"text_column", "text"},
                         {"label_column", "label"},
                         {"validation_data", validation},
                         {"options", std::move(options)}});
    return model;
  }

  test::TemporaryFolder folder;
};

TEST_F(TextCorpus, EveryAlgorithmLearnsTheTopicsInItsOwnWayAndTheSameOnAnyNumberOfThreads) {
  // Vectors that put each topic's words in a direction of their own, for transfer learning.
  std::map<std::string, std::vector<double>> vectors{{"the", {0.3, 0.3, 0.3}}};
  for (const char* word : {"goal", "match", "striker", "referee", "league"}) vectors[word] = {1, 0.1, 0};
  for (const char* word : {"rain", "sunny", "forecast", "cloudy", "storm"}) vectors[word] = {0, 1, 0.1};
  for (const char* word : {"pasta", "recipe", "oven", "spicy", "dessert"}) vectors[word] = {0.1, 0, 1};
  const std::string embedding = folder / "topics.dat";
  inferra::WordEmbedding(vectors, "", 1).writeDataFile(embedding);

  // The last entry reads the vectors written above, so the file has to exist before the training
  // loop starts.
  const std::vector<Parameters> algorithms{
      {{"algorithm", "maxent"}},
      {{"algorithm", "crf"}},
      {{"algorithm", "transfer"}, {"embedding", "static"}},
      {{"algorithm", "transfer"}, {"embedding", "dynamic"}},
      {{"algorithm", "transfer"}, {"embedding", "custom"}, {"customEmbeddingURL", embedding}}};
  const Table training = texts(150, 1), unseen = texts(60, 2);
  // Flattens the probability vectors of all unseen texts, row after row, into one list. With 60
  // texts and three topics it has 180 numbers, in the same order for every model, so lists can be
  // compared index by index.
  const auto probabilities = [&](Model model) {
    const Column answers =
        model.call("predict", {{"data", unseen}, {"output_type", "probability_vector"}}).as<Column>();
    std::vector<double> all;
    for (std::size_t row = 0; row < answers.size(); ++row) {
      const Value cell = answers[row];
      for (const Value& probability : cell.list()) all.push_back(probability.number());
    }
    return all;
  };
  std::vector<std::vector<double>> ofEarlierAlgorithms;
  for (const Parameters& options : algorithms) {
    // Serves only to name the algorithm in failure messages. Options without an "embedding" fall
    // back to an empty text instead of failing the lookup.
    const std::string algorithm = options.get<std::string>("algorithm") + options.get<std::string>("embedding", "");
    Model model = trainedOn(training, options);
    EXPECT_GE(fieldOf(model, "training_accuracy"), 0.97) << algorithm;
    const List predicted = predictionsOf(model, unseen);
    std::size_t right = 0;
    for (std::size_t row = 0; row < predicted.size(); ++row) right += predicted[row] == unseen.column("label")[row];
    // At least 57 of the 60 unseen texts, or 95 percent, have to be right.
    EXPECT_GE(right, 57u) << algorithm;

    // The limit lives only as long as the lambda runs, so it covers this second training and not
    // the predictions after it.
    const Model again = [&] {
      const kembrik::ThreadLimit alone(1);
      return trainedOn(training, options);
    }();
    const std::vector<double> answers = probabilities(model);
    // Compares doubles exactly on purpose: a sum whose order depended on the number of threads
    // would already differ in its last bits.
    EXPECT_EQ(answers, probabilities(again)) << algorithm;
    // An option that was ignored would give the same answers as an earlier entry. Requiring some
    // distance from each of them shows that every algorithm and embedding takes effect.
    for (const std::vector<double>& earlier : ofEarlierAlgorithms) {
      double difference = 0;
      for (std::size_t index = 0; index < answers.size(); ++index)
        difference += std::abs(answers[index] - earlier[index]);
      EXPECT_GT(difference, 0.01) << algorithm;
    }
    ofEarlierAlgorithms.push_back(answers);
  }
}

TEST_F(TextCorpus, ClassifiesEmptyTextsAndLeavesMissingOnesMissing) {
  Model model = trainedOn(texts(30, 1), {{"algorithm", "maxent"}});
  ColumnBuilder inputs(Type::text);
  inputs.appendText("");
  inputs.append(none);
  // Only "rain" occurs in the training texts. The symbol and the Arabic word around it are unknown
  // and must not keep it from deciding the label.
  inputs.appendText("\u2728 rain \u0634\u0645\u0633");
  const List predicted = predictionsOf(model, {{"text", std::move(inputs).finish()}});
  ASSERT_EQ(predicted.size(), 3u);
  EXPECT_EQ(predicted[0].type(), Type::text);
  EXPECT_TRUE(predicted[1].isUndefined());
  EXPECT_EQ(predicted[2], Value("weather"));
}

TEST_F(TextCorpus, RefusesTextsThatAreMissingOrNoTexts) {
  const Table training = texts(30, 1);
  Table withGap = training;
  // Row numbers in messages count from zero, so the gap is reported as row 7 although it is the
  // eighth row.
  withGap.replace("text", columnBy(30, [](std::size_t row) { return row == 7 ? none : Value("x"); }));
  EXPECT_THAT(messageOf([&] { return trainedOn(withGap, {}); }), HasSubstr("row 7"));
  Table ofNumbers = training;
  ofNumbers.replace("label", columnBy(30, [](std::size_t row) { return Value(std::int64_t(row)); }));
  EXPECT_THAT(messageOf([&] { return trainedOn(ofNumbers, {}); }), HasSubstr("'label'"));
  EXPECT_THAT(messageOf([&] { return trainedOn(training, {{"algorithm", "svm"}}); }), HasSubstr("svm"));
  EXPECT_THAT(messageOf([&] { return trainedOn(training, {{"algorithm", "transfer"}, {"embedding", "custom"}}); }),
              HasSubstr("customEmbeddingURL"));
}

/// Sentences in which a word is a "NAME" after "met" and "O" elsewhere, whatever the word.
Table sentences(std::size_t count, std::uint64_t seed, const char* tokenColumn = "tokens") {
  kembrik::Random random(seed);
  // A letter and a number below 1000 allow 26,000 words, so a word of the unseen table has seldom
  // been seen in training. The tagger has to learn from the word before.
  const auto word = [&] { return std::string(1, char('a' + random.below(26))) + std::to_string(random.below(1000)); };
  ColumnBuilder tokens(Type::list), labels(Type::list);
  for (std::size_t row = 0; row < count; ++row) {
    // Words and tags must grow in step, since a row whose counts differ is refused. If only the
    // first position is named, the row reads like "we met k12 b7 c3" with the tags O, O, NAME, O,
    // O.
    List words{"we"}, tags{"O"};
    for (int position = 0; position < 3; ++position) {
      const bool named = random.uniform() < 0.5;
      if (named) {
        words.insert(words.end(), {"met", word()});
        tags.insert(tags.end(), {"O", "NAME"});
      } else {
        words.push_back(word());
        tags.push_back("O");
      }
    }
    tokens.append(words);
    labels.append(tags);
  }
  return {{tokenColumn, std::move(tokens).finish()}, {"labels", std::move(labels).finish()}};
}

// `validation` may be a table or the text "auto", and it reaches the learner unchanged.
Model taggerOf(const Table& table, const Variant& validation) {
  Model model{"nlp_sequence_model"};
  model.call("train", {{"data", table},
                       {"token_column", "tokens"},
                       {"label_column", "labels"},
                       {"validation_data", validation},
                       {"options", Parameters{{"algorithm", "crf"}}}});
  return model;
}

TEST(WordTaggerLearner, LearnsFromTheNeighboursAndValidatesOnlyOnWhatItIsGiven) {
  Model tagger = taggerOf(sentences(200, 1), "auto");
  EXPECT_EQ(fieldOf(tagger, "training_accuracy"), 1);
  // With "auto", 200 sentences leave the model without this field, and the message of the failed
  // lookup names it.
  EXPECT_THAT(messageOf([&] { return fieldOf(tagger, "validation_accuracy"); }), HasSubstr("validation_accuracy"));

  const Table unseen = sentences(50, 2);
  const List predicted = predictionsOf(tagger, unseen);
  EXPECT_EQ(predicted, cellsOf(unseen.column("labels")));

  Model validated = taggerOf(sentences(200, 1), unseen);
  EXPECT_EQ(fieldOf(validated, "validation_accuracy"), 1);
}

TEST(WordTaggerLearner, CutsTextsAsItsTokenizerDoesAndTellsWhereEachTokenLies) {
  Model tagger = taggerOf(sentences(100, 1), Table());
  ColumnBuilder texts(Type::text);
  texts.appendText("We met z12 \u00e9t\u00e9 !");
  texts.appendText("");
  texts.append(none);
  const Table answer = tagger
                           .call("predict_with_text", {{"data", Table{{"sentence", std::move(texts).finish()}}},
                                                       {"text_column", "sentence"},
                                                       {"location_column", "at"},
                                                       {"length_column", "bytes"}})
                           .as<Table>();
  EXPECT_EQ(answer.column("tokens")[0], Value(List{"We", "met", "z12", "\u00e9t\u00e9", "!"}));
  EXPECT_EQ(answer.column("labels")[0].list()[2], Value("NAME"));
  EXPECT_EQ(answer.column("at")[0], Value(List{0, 3, 7, 11, 17}));
  EXPECT_EQ(answer.column("bytes")[0], Value(List{2, 3, 3, 5, 1}));
  // An empty text has an empty list of tokens, while a missing text has a missing cell.
  EXPECT_EQ(answer.column("tokens")[1], Value(List{}));
  EXPECT_TRUE(answer.column("tokens")[2].isUndefined());
}

TEST(WordTaggerLearner, RefusesRowsWhoseCountsDifferOrThatHoldNoToken) {
  Table table = sentences(10, 1);
  // Row 4 has one label and no token, and no row has a token at all. The message must be about row
  // 4, so differing counts are reported ahead of the lack of tokens.
  table.replace("labels", columnBy(10, [](std::size_t row) { return row == 4 ? Value(List{"O"}) : Value(List{}); }));
  table.replace("tokens", columnBy(10, [](std::size_t) { return Value(List{}); }));
  EXPECT_THAT(messageOf([&] { return taggerOf(table, Table()); }), HasSubstr("Row 4"));
  // Now the counts agree in every row, zero with zero, and only the lack of tokens is left to
  // refuse.
  table.replace("labels", columnBy(10, [](std::size_t) { return Value(List{}); }));
  EXPECT_THAT(messageOf([&] { return taggerOf(table, Table()); }), HasSubstr("no token"));
}

}  // namespace
}  // namespace quenfold::ulmoq
