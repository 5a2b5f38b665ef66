/*
 * Gives every available feature column when none are requested, and otherwise the requested names
 * that exist, in the order of the request and with repeats kept, while an unknown name is only
 * logged and the result may be empty.
 */
#include <set>

#include <Kembrik/Unicode.hpp>

#include <quenfold/Models/_FeatureUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {

std::vector<std::string> _FeatureUtilities::selectFeatures(const std::vector<std::string>& available,
                                                           const std::optional<std::vector<std::string>>& requested) {
  if (!requested) return available;
  const std::set<std::string_view, kembrik::CanonicalLess> known(available.begin(), available.end());
  std::vector<std::string> selected;
  for (const std::string& name : *requested) {
    if (known.contains(name))
      selected.push_back(name);
    else
      log("Column '" + name + "' not present in the feature columns of the given table.", KBLogType::error);
  }
  return selected;
}

}  // namespace quenfold
