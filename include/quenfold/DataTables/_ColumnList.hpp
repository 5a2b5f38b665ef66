#pragma once

#include <concepts>
#include <initializer_list>
#include <ranges>
#include <string>
#include <vector>

namespace quenfold {

/// A range of texts, such as a `std::vector<std::string>` or the names of a table's columns.
template <class T>
concept _RangeOfTexts =
    std::ranges::input_range<const T> && std::constructible_from<std::string, std::ranges::range_reference_t<const T>>;

/// The type of a parameter that names any number of columns: `"a"`, `{"a", "b"}`, `{}` or a range of names.
struct _ColumnList {
  /// No columns.
  _ColumnList() = default;
  /// One column.
  _ColumnList(const char* name) : names{name} {}
  /// One column.
  _ColumnList(const std::string& name) : names{name} {}
  /// The listed columns.
  _ColumnList(std::initializer_list<std::string> list) : names(list) {}
  /// The columns that `range` names.
  template <_RangeOfTexts Range>
  _ColumnList(const Range& range) {
    for (const auto& name : range) names.emplace_back(name);
  }

  /// The names, in the order given.
  std::vector<std::string> names;
};

}  // namespace quenfold
