/*
 * Turns loosely typed writer options into typed metadata and writes them with a predictor to a
 * model file.
 */
#include "ModelWriting.hpp"

#include <Inferra/VxModel.hpp>

namespace quenfold::lexora {
namespace {

// The type must match exactly, since any_cast converts nothing: a string literal stored as const
// char* is refused where std::string is wanted. The result refers into the option, so it must not
// outlive it.
template <class Value>
const Value& valueOf(const LXWriterOptions::value_type& option) {
  const auto* value = std::any_cast<Value>(&option.second);
  if (!value) throw KBError("The writer option '" + option.first + "' holds a value of the wrong type.");
  return *value;
}

inferra::Metadata metadataOf(const LXWriterOptions& options) {
  inferra::Metadata metadata;
  // Maps each text option to the field it fills, so "author" writes through to metadata.author;
  // options that are not given leave their fields as they were.
  const std::map<std::string_view, std::optional<std::string>*> texts{{"author", &metadata.author},
                                                                      {"short_description", &metadata.shortDescription},
                                                                      {"license", &metadata.license},
                                                                      {"version_string", &metadata.version}};
  for (const auto& option : options) {
    if (option.first == "user_defined") {
      metadata.userDefined = valueOf<decltype(metadata.userDefined)>(option);
    } else if (texts.contains(option.first)) {
      *texts.at(option.first) = valueOf<std::string>(option);
    } else {
      throw KBError("There is no writer option '" + option.first + "'.");
    }
  }
  return metadata;
}

}  // namespace

void writeModel(const std::shared_ptr<const inferra::Predictor>& predictor, const LXWriterOptions& options,
                const URL& url) {
  // The metadata are made before writeToURL runs, so a bad option throws before any writing
  // begins.
  VxModel(std::string(predictor->kindTag()), predictor, metadataOf(options)).writeToURL(url);
}

}  // namespace quenfold::lexora
