#pragma once

#include <map>
#include <optional>
#include <string>

#include <Kembrik/System.hpp>

namespace quenfold {

/// What a model file says about itself. A model that is written without any names its author only.
///
///     classifier.write("Income.vxmodel", VxModelMetadata{.license = "MIT", .version = "2"});
struct VxModelMetadata {
  /// Who made the model; by default the user who runs the process.
  std::string author = KBFullUserName();
  /// What it is for.
  std::string shortDescription = "A model trained using Quenfold for use with Inferra.";
  /// On what terms it may be used.
  std::optional<std::string> license = std::nullopt;
  /// The author's version of the model.
  std::string version = "1";
  /// Anything else, by name.
  std::optional<std::map<std::string, std::string>> additional = std::nullopt;
};

}  // namespace quenfold
