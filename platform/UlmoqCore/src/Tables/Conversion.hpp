#pragma once

#include <string>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// What becomes of a cell that does not convert.
enum class OnFailure { error, missing };

/// The cells of `column`, which may be mixed, as `type`. Columns.h gives the rules; what breaks them throws `Error`.
[[nodiscard]] Column converted(const Column& column, Type type, OnFailure onFailure = OnFailure::error);

/// A text as it is, and any other value in the notation that converts back.
[[nodiscard]] std::string cellText(const Value& value);

}  // namespace quenfold::ulmoq
