#pragma once

#include <string_view>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// @name Element-wise operators
/// Columns.h lists the symbols and their rules. They throw `Error` for operands that the operator does not take.
/// @{
[[nodiscard]] Column combined(const Column& left, std::string_view symbol, const Column& right);
[[nodiscard]] Column combined(const Column& left, std::string_view symbol, const Value& right);
[[nodiscard]] Column combined(const Value& left, std::string_view symbol, const Column& right);
/// @}

}  // namespace quenfold::ulmoq
