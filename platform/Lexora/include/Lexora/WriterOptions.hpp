#pragma once

#include <any>
#include <map>
#include <string>

namespace quenfold {

/// The metadata that goes into a model file. "author", "short_description", "license" and "version_string" each hold a
/// `std::string`, and "user_defined" a `std::map<std::string, std::string>`. Anything else is refused with a `KBError`.
using LXWriterOptions = std::map<std::string, std::any>;

}  // namespace quenfold
