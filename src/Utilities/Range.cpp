#include <limits>

#include <quenfold/Utilities/Range.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

Range::Bounds Range::relativeTo(std::optional<std::int64_t> count) const {
  if (!end_ && !count) throw QuenfoldError::generic("The range needs an upper bound.");
  if (!includesEnd_) return {start_, end_ ? *end_ : *count};
  if (end_ == std::numeric_limits<std::int64_t>::max())
    throw QuenfoldError::generic("A closed range cannot end at the largest integer.");
  return {start_, *end_ + 1};
}

}  // namespace quenfold
