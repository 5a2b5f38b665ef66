/*
 * Guards the row limit, which keeps each accepted count below `noRow` as well.
 */
#include "Tables/Rows.hpp"

#include "Values/Error.hpp"

namespace quenfold::ulmoq {

std::size_t checkedRowCount(std::uint64_t count) {
  if (count > mostRows) throw Error("A column can hold at most {} values, not {}.", mostRows, count);
  return count;
}

}  // namespace quenfold::ulmoq
