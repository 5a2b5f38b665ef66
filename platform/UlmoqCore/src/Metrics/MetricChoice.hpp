#pragma once

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// Throws `Error` if the arguments of an evaluation ask for a "metric" other than the whole "report".
inline void requireReport(const Parameters& arguments) {
  if (const auto metric = arguments.get<std::string>("metric", "report"); metric != "report")
    throw Error("There is no metric '{}'; the only one is 'report'.", metric);
}

}  // namespace quenfold::ulmoq
