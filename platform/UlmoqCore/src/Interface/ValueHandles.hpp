/*
 * Gives each kind of value that crosses the C interface a handle type of its own, so that the
 * compiler can tell a list from a dictionary. A `handOut` overload, picked by the type of the
 * value, moves it into a new handle on the heap. Nothing here frees that handle: it belongs to
 * whoever receives the pointer.
 */
#pragma once

#include <vector>

#include "Interface/Handle.hpp"
#include "Values/Value.hpp"

struct uq_flexible_type : quenfold::ulmoq::Owner<quenfold::ulmoq::Value> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a value";
};

struct uq_flex_list : quenfold::ulmoq::Owner<quenfold::ulmoq::List> {
  using Owner::Owner;
  // Names the kind in error messages, as in "Index 3 is out of range for a sequence of size 3."
  static constexpr std::string_view noun = "a sequence";
};

struct uq_flex_enum_list : quenfold::ulmoq::Owner<std::vector<quenfold::ulmoq::Type>> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a sequence of types";
};

struct uq_flex_dict : quenfold::ulmoq::Owner<quenfold::ulmoq::Dictionary> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a dictionary";
};

struct uq_ndarray : quenfold::ulmoq::Owner<quenfold::ulmoq::NdArray> {
  using Owner::Owner;
  static constexpr std::string_view noun = "an array";
};

namespace quenfold::ulmoq {

inline uq_flexible_type* handOut(Value value) { return new uq_flexible_type(std::move(value)); }
inline uq_flex_list* handOut(List list) { return new uq_flex_list(std::move(list)); }
inline uq_flex_enum_list* handOut(std::vector<Type> types) { return new uq_flex_enum_list(std::move(types)); }
inline uq_flex_dict* handOut(Dictionary dictionary) { return new uq_flex_dict(std::move(dictionary)); }
inline uq_ndarray* handOut(NdArray array) { return new uq_ndarray(std::move(array)); }

}  // namespace quenfold::ulmoq
