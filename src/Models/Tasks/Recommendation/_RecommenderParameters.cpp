/*
 * Gives the text forms of a similarity type, all of them drawn from `description`.
 */
#include <array>
#include <ostream>

#include <quenfold/Models/Tasks/Recommendation/_RecommenderParameters.hpp>

namespace quenfold {

// The value indexes the array, so 1 gives "jaccard"; `at` throws for a value beyond 2.
std::string description(_SimilarityType type) {
  static constexpr std::array names{"cosine", "jaccard", "pearson"};
  return names.at(static_cast<std::size_t>(type));
}

std::string debugDescription(_SimilarityType type) { return description(type); }

KBAttributedString trellenDescription(_SimilarityType type) { return KBAttributedString(description(type)); }

std::ostream& operator<<(std::ostream& stream, _SimilarityType type) { return stream << description(type); }

}  // namespace quenfold
