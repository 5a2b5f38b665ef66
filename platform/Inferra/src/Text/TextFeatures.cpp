/*
 * Turns tokens into hashed 64-bit feature keys, in groups that the scorers treat as units.
 * nGramFeatures() gives two groups for a whole text, while tokenFeatures() and subwordFeatures()
 * give one group per token. Keys start from the kind of feature, so equal contents under different
 * kinds do not share a key by design. Trained models store such keys, so a change to how they are
 * computed makes existing models miss their features.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <Inferra/Text/TextFeatures.hpp>
#include <Kembrik/Random.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {
namespace {

/// What a feature says. The numbers go into the keys.
enum class Kind : std::uint64_t {
  // A kind inserted before others renumbers them and so changes their keys; a new one belongs at
  // the end.
  constant,
  word,
  wordPair,
  characters,
  spelling,
  prefix,
  suffix,
  shape,
  neighbour,
  neighbourSuffix,
  neighbourShape,
  withPrevious,
  withNext,
  shapeRun,
  shapeAfter,
};

// Each part is mixed into the hash of those before it, so order matters: a word pair and its
// reverse get different keys. Negative parts, such as offsets, wrap around to large numbers and
// stay distinct from positive ones.
template <class... Parts>
std::uint64_t keyOf(Kind kind, Parts... parts) {
  std::uint64_t key = kembrik::mixed(static_cast<std::uint64_t>(kind) + 1);
  ((key = kembrik::mixed(key + static_cast<std::uint64_t>(parts))), ...);
  return key;
}

std::u32string charactersOf(std::string_view text) {
  std::u32string characters;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t offset = 0; offset < text.size();) {
    UChar32 character;
    // The macro moves the offset forward even on malformed bytes, for which it gives U+FFFD, so
    // the loop ends for any input.
    U8_NEXT_OR_FFFD(bytes, offset, text.size(), character);
    characters += static_cast<char32_t>(character);
  }
  return characters;
}

/// Adds every run of `shortest` to five characters of `word`, whose two ends count as characters.
void addCharacterRuns(std::string_view word, std::size_t shortest, FeatureKeys& keys) {
  constexpr std::size_t longest = 5;
  // The added spaces tell a run at the edge of a word from the same run inside it. For "cat" and a
  // shortest run of 3, the runs are " ca", " cat", " cat ", "cat", "cat " and "at ".
  const std::u32string characters = U' ' + charactersOf(word) + U' ';
  for (std::size_t begin = 0; begin < characters.size(); ++begin) {
    std::uint64_t key = keyOf(Kind::characters);
    for (std::size_t length = 1; length <= std::min(longest, characters.size() - begin); ++length) {
      // The key of a run extends that of the run one character shorter, so runs below the shortest
      // length are hashed but not added.
      key = kembrik::mixed(key + characters[begin + length - 1]);
      if (length >= shortest) keys.add(key);
    }
  }
}

/// A hash of the classes of the characters, each run of one class counting once: "McCoy-3" is "XxXx-d".
std::uint64_t shapeOf(std::string_view spelling) {
  std::uint64_t shape = 0;
  UChar32 previous = 0;
  for (const char32_t each : charactersOf(spelling)) {
    const auto character = static_cast<UChar32>(each);
    // Characters other than letters and digits stand for themselves, so a hyphen and a full stop
    // give different shapes.
    const UChar32 mark = u_isupper(character)   ? 'X'
                         : u_islower(character) ? 'x'
                         : u_isalpha(character) ? 'a'
                         : u_isdigit(character) ? 'd'
                                                : character;
    if (mark != previous) shape = kembrik::mixed(shape + mark);
    previous = mark;
  }
  return shape;
}

/// Hashes of what is known of a token without looking at its neighbours. All zero beyond the ends of a text.
struct Traits {
  std::uint64_t spelling = 0;
  std::uint64_t word = 0;
  std::uint64_t shape = 0;
  // Counted in characters of the folded word, not in bytes; it limits how many affixes become
  // features.
  std::size_t length = 0;
  std::array<std::uint64_t, 4> prefixes{};
  std::array<std::uint64_t, 5> suffixes{};
};

/// Fills `affixes` with the hashes of ever more of the characters from `next` on.
template <class Iterator>
void hashAffixes(Iterator next, Iterator end, std::span<std::uint64_t> affixes) {
  std::uint64_t hash = 0;
  // When the characters run out, the remaining affixes repeat the hash of the whole word. For
  // "at", the third to fifth suffixes equal the second.
  for (std::uint64_t& affix : affixes) affix = hash = next == end ? hash : kembrik::mixed(hash + *next++);
}

Traits traitsOf(const Tokenizer& tokenizer, std::string_view token) {
  const std::string spelling = kembrik::composed(kembrik::repairedUTF8(token));
  // The spelling hash and the shape come from the text before folding, the word hash and the
  // affixes from the text after it.
  const std::string word = tokenizer.folded(spelling);
  const std::u32string characters = charactersOf(word);
  Traits traits{kembrik::hashOf(spelling), kembrik::hashOf(word), shapeOf(spelling), characters.size()};
  hashAffixes(characters.begin(), characters.end(), traits.prefixes);
  // Suffixes are hashed from the last character backwards, so that each extends the one before it.
  hashAffixes(characters.rbegin(), characters.rend(), traits.suffixes);
  return traits;
}

void addOwnFeatures(const Traits& token, FeatureKeys& keys) {
  keys.add(keyOf(Kind::constant));
  keys.add(keyOf(Kind::spelling, token.spelling));
  keys.add(keyOf(Kind::word, token.word));
  keys.add(keyOf(Kind::shape, token.shape));
  // Stopping at the length leaves out the repeated affixes of short words: two characters give two
  // prefixes and two suffixes, while six give four and five.
  for (std::size_t index = 0; index < token.length; ++index) {
    if (index < token.prefixes.size()) keys.add(keyOf(Kind::prefix, token.prefixes[index]));
    if (index < token.suffixes.size()) keys.add(keyOf(Kind::suffix, token.suffixes[index]));
  }
}

/// `token` has two neighbours on each side.
void addNeighbourFeatures(const Traits* token, FeatureKeys& keys) {
  // The offset is part of the key, so the same word before and after a token makes two different
  // features.
  for (const int offset : {-2, -1, 1, 2}) keys.add(keyOf(Kind::neighbour, offset, token[offset].word));
  for (const int offset : {-1, 1}) {
    // Index 2 is the suffix of three characters, or the whole word if it is shorter.
    keys.add(keyOf(Kind::neighbourSuffix, offset, token[offset].suffixes[2]));
    keys.add(keyOf(Kind::neighbourShape, offset, token[offset].shape));
  }
  keys.add(keyOf(Kind::withPrevious, token[-1].word, token->word));
  keys.add(keyOf(Kind::withNext, token->word, token[1].word));
  keys.add(keyOf(Kind::shapeRun, token[-1].shape, token->shape, token[1].shape));
  keys.add(keyOf(Kind::shapeAfter, token[-1].word, token->shape));
}

}  // namespace

FeatureKeys nGramFeatures(const Tokenizer& tokenizer, Tokens tokens) {
  std::vector<std::string> words;
  // The folded words are kept because they are walked twice: the keys of one group must all be
  // added before the next begins.
  for (const std::string_view token : tokens) words.push_back(tokenizer.folded(token));

  FeatureKeys keys;
  std::uint64_t previous = 0;
  for (const std::string& word : words) {
    const std::uint64_t hash = kembrik::hashOf(word);
    keys.add(keyOf(Kind::word, hash));
    // Zero means that there is no word before this one, so the first word makes no pair.
    if (previous) keys.add(keyOf(Kind::wordPair, previous, hash));
    previous = hash;
  }
  keys.endGroup();
  // Runs are taken within each word and do not cross into the next.
  for (const std::string& word : words) addCharacterRuns(word, 2, keys);
  keys.endGroup();
  return keys;
}

FeatureKeys tokenFeatures(const Tokenizer& tokenizer, Tokens tokens) {
  constexpr std::size_t margin = 2;
  // Blank entries at both ends let the first and last tokens look two places to either side
  // without leaving the vector.
  std::vector<Traits> traits(margin);
  for (const std::string_view token : tokens) traits.push_back(traitsOf(tokenizer, token));
  traits.resize(traits.size() + margin);

  FeatureKeys keys;
  for (const Traits& token : std::span(traits).subspan(margin, tokens.size())) {
    addOwnFeatures(token, keys);
    // The address points into the padded vector, which must not grow during this loop, or the
    // neighbours would be read from freed memory.
    addNeighbourFeatures(&token, keys);
    // Every token ends a group, so group numbers match token positions, on which the scorers that
    // work token by token rely.
    keys.endGroup();
  }
  return keys;
}

FeatureKeys subwordFeatures(const Tokenizer& tokenizer, Tokens tokens) {
  FeatureKeys keys;
  for (const std::string_view token : tokens) {
    const std::string word = tokenizer.folded(token);
    // The whole word is a feature beside its runs, so a known word can have a vector of its own
    // while an unknown one still gets those of its known parts.
    keys.add(keyOf(Kind::word, kembrik::hashOf(word)));
    addCharacterRuns(word, 3, keys);
    keys.endGroup();
  }
  return keys;
}

}  // namespace quenfold::inferra
