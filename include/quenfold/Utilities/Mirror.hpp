#pragma once

#include <any>
#include <string>
#include <vector>

namespace quenfold {

/// What a value shows of itself to a debugger or an interactive page, in place of its fields: a small dictionary.
struct Mirror {
  /// One entry.
  struct Child {
    std::string label;  ///< Its name.
    std::any value;     ///< What is shown under that name.
  };

  std::vector<Child> children;  ///< The entries, in the order in which they are shown.
};

}  // namespace quenfold
