#pragma once

#include <Inferra/Text/FeatureIndex.hpp>
#include <Inferra/Text/Tokenizer.hpp>

/// The feature extractors of the text models. Model files hold their keys, so a change here is a new file version.
namespace quenfold::inferra {

/// Any of the extractors below.
using FeatureExtractor = FeatureKeys (*)(const Tokenizer&, Tokens);

/// Two groups for the whole text, regardless of case: its words and pairs of words, and the runs of two to five
/// characters within its words.
[[nodiscard]] FeatureKeys nGramFeatures(const Tokenizer& tokenizer, Tokens tokens);

/// A group for each token: the word, its first and last characters, its shape ("Xx", "d.d"), and its neighbours.
[[nodiscard]] FeatureKeys tokenFeatures(const Tokenizer& tokenizer, Tokens tokens);

/// A group for each token, regardless of case: the word and its runs of three to five characters.
[[nodiscard]] FeatureKeys subwordFeatures(const Tokenizer& tokenizer, Tokens tokens);

}  // namespace quenfold::inferra
