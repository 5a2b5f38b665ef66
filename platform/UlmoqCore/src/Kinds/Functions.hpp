#pragma once

#include <string_view>

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// Runs the toolkit function of that name. Throws `Error` if there is none.
[[nodiscard]] Variant callFunction(std::string_view name, const Parameters& arguments);

}  // namespace quenfold::ulmoq
