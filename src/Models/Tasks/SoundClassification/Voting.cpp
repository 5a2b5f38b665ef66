#include "Models/Tasks/SoundClassification/Voting.hpp"

#include <cstdint>
#include <map>

namespace quenfold {

std::string majorityClassification(const std::vector<std::shared_ptr<const ZVResult>>& results) {
  std::map<std::string, std::int64_t> votes;
  std::string best;
  std::int64_t bestCount = 0;
  for (const std::shared_ptr<const ZVResult>& result : results) {
    const auto classification = std::dynamic_pointer_cast<const ZVClassificationResult>(result);
    if (!classification || classification->classifications().empty()) continue;
    const std::string& label = classification->classifications().front().identifier;
    if (const std::int64_t count = ++votes[label]; count > bestCount) {
      best = label;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace quenfold
