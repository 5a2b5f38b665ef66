#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace quenfold::inferra {

/// Groups of items, of any sizes, in one allocation.
template <class Item>
class Ragged {
 public:
  /// Adds `item` to the group that is being built.
  void add(const Item& item) { items_.push_back(item); }
  /// Ends the group that is being built, and starts the next.
  void endGroup() { starts_.push_back(items_.size()); }

  /// The number of ended groups.
  [[nodiscard]] std::size_t size() const { return starts_.size() - 1; }
  /// The items of one group.
  [[nodiscard]] std::span<const Item> operator[](std::size_t group) const {
    return items().subspan(starts_[group], starts_[group + 1] - starts_[group]);
  }
  /// The items of all groups, in order.
  [[nodiscard]] std::span<const Item> items() const { return items_; }

 private:
  std::vector<std::size_t> starts_{0};
  std::vector<Item> items_;
};

}  // namespace quenfold::inferra
