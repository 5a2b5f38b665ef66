#pragma once

#include <optional>
#include <string>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// What becomes of a cell that does not convert.
enum class OnFailure { error, missing };

/// The cells of `column`, which may be mixed, as `type`. Columns.h gives the rules; what breaks them throws `Error`.
[[nodiscard]] Column converted(const Column& column, Type type, OnFailure onFailure = OnFailure::error);

/// The first cell of a column of texts that is a number written with a decimal comma, as `isDecimalCommaNumber` tells,
/// if every other present cell is one too or a whole number; otherwise nothing. Such cells stay texts, and the example
/// lets a message say why.
[[nodiscard]] std::optional<std::string> decimalCommaExample(const Column& column);

/// A text as it is, and any other value in the notation that converts back.
[[nodiscard]] std::string cellText(const Value& value);

}  // namespace quenfold::ulmoq
