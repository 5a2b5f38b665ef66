/*
 * Generates labeled texts for classifiers and tagged sentences for taggers. Both draw from a
 * generator with the given seed, so a test can repeat its data or ask for different data by
 * changing the seed. In both, the label follows from the words by a simple rule.
 */
#include "Models/SampleTexts.hpp"

#include <Kembrik/Random.hpp>

namespace quenfold::test {

// The two lists belong together by index: the words at position 1 are those of "weather". A new
// topic needs an entry in both.
const std::vector<std::vector<std::string>> topicWords{{"goal", "match", "striker", "referee", "league"},
                                                       {"rain", "sunny", "forecast", "cloudy", "storm"},
                                                       {"pasta", "recipe", "oven", "spicy", "dessert"}};
const std::vector<std::string> topicNames{"sport", "weather", "food"};

LabeledTexts topics(std::size_t perTopic, std::uint64_t seed) {
  kembrik::Random random(seed);
  const std::vector<std::string> filler{"the", "a", "today", "really", "what", "about", "I", "think"};
  const auto pick = [&](const std::vector<std::string>& words) { return words[random.below(words.size())]; };
  LabeledTexts texts;
  for (std::size_t topic = 0; topic < topicWords.size(); ++topic) {
    for (std::size_t text = 0; text < perTopic; ++text) {
      // The second word always comes from the topic, so no sentence consists of filler alone.
      // Three more words follow, each from the topic or the filler with even odds.
      std::string sentence = pick(filler) + " " + pick(topicWords[topic]);
      for (int word = 0; word < 3; ++word) sentence += " " + pick(random.uniform() < 0.5 ? topicWords[topic] : filler);
      texts[topicNames[topic]].push_back(sentence + ".");
    }
  }
  return texts;
}

TokenLabelPairs sentences(std::size_t count, std::uint64_t seed) {
  kembrik::Random random(seed);
  // A letter and a number below 1000, such as "k507", give so many words that few repeat. The word
  // itself says little about its label.
  const auto word = [&] { return std::string(1, char('a' + random.below(26))) + std::to_string(random.below(1000)); };
  TokenLabelPairs pairs;
  for (std::size_t sentence = 0; sentence < count; ++sentence) {
    _TokenLabelPair& pair = pairs.emplace_back(_TokenLabelPair{{"we"}, {"O"}});
    // A word is a NAME only right after "met", so the label has to be learned from the context.
    // Each round adds one or two tokens to the opening "we", which makes four to seven in all, and
    // tokens and labels must grow in step.
    for (int position = 0; position < 3; ++position) {
      if (random.uniform() < 0.5) {
        pair.tokens.insert(pair.tokens.end(), {"met", word()});
        pair.labels.insert(pair.labels.end(), {"O", "NAME"});
      } else {
        pair.tokens.push_back(word());
        pair.labels.push_back("O");
      }
    }
  }
  return pairs;
}

}  // namespace quenfold::test
