/*
 * Answers label lookups from one immutable gazetteer built out of a dictionary, and hands such a
 * gazetteer to the shared model writer to save it.
 */
#include <Inferra/Text/Gazetteer.hpp>
#include <Lexora/Gazetteer.hpp>

#include "ModelWriting.hpp"

namespace quenfold {

LXGazetteer::LXGazetteer(const Dictionary& dictionary, const std::optional<LXLanguage>& language)
    : gazetteer_(std::make_shared<const inferra::Gazetteer>(dictionary, language.value_or("").rawValue())) {}

// The gazetteer is built in full before the options are looked at, and lives only for this call.
void LXGazetteer::writeGazetteerVxModelForDictionary(const Dictionary& dictionary, const LXLanguage& language,
                                                     const URL& url, const LXWriterOptions& options) {
  lexora::writeModel(LXGazetteer(dictionary, language).gazetteer_, options, url);
}

std::optional<std::string> LXGazetteer::labelForString(std::string_view text) const {
  return gazetteer_->labelOf(text);
}

}  // namespace quenfold
