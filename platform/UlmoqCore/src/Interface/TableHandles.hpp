/*
 * Defines the handles that own a column or a table for C callers. The `handOut` overloads take
 * their argument by value, so a handle shares no `Column` or `Table` object with its source.
 */
#pragma once

#include "Interface/Handle.hpp"
#include "Tables/Table.hpp"

struct uq_colra : quenfold::ulmoq::Owner<quenfold::ulmoq::Column> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a column";
};

struct uq_tabra : quenfold::ulmoq::Owner<quenfold::ulmoq::Table> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a table";
};

namespace quenfold::ulmoq {

inline uq_colra* handOut(Column column) { return new uq_colra(std::move(column)); }
inline uq_tabra* handOut(Table table) { return new uq_tabra(std::move(table)); }

}  // namespace quenfold::ulmoq
