#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quenfold/Models/Tasks/WordTagging/_WordTaggerParameters.hpp>
#include <quenfold/Models/_TextUtilities.hpp>

namespace quenfold::test {

/// The words that mark each topic of `topics`, in the order of `topicNames`.
extern const std::vector<std::vector<std::string>> topicWords;
/// The labels of `topics`: "sport", "weather" and "food".
extern const std::vector<std::string> topicNames;

/// Texts of three topics, `perTopic` of each, each with words of its own among words that say nothing.
LabeledTexts topics(std::size_t perTopic, std::uint64_t seed);

/// Sentences in which a word is a "NAME" after "met" and "O" elsewhere, whatever the word.
TokenLabelPairs sentences(std::size_t count, std::uint64_t seed);

}  // namespace quenfold::test
