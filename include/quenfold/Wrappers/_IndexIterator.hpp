#pragma once

#include <compare>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

namespace quenfold {

/// The iterator of every collection whose elements are made on demand by `collection[position]`.
/// It refers to the collection, which must outlive it.
template <class Collection, class Element>
class _IndexIterator {
 public:
  /// @name The requirements of a random-access iterator
  /// @{

  /// The members that a random-access iterator must have. Positions are compared without looking at the collection.
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Element;
  using reference = Element;
  using pointer = void;
  using difference_type = std::int64_t;

  _IndexIterator() = default;
  _IndexIterator(const Collection& collection, std::int64_t position) : collection_(&collection), position_(position) {}

  Element operator*() const { return (*collection_)[position_]; }
  Element operator[](std::int64_t offset) const { return (*collection_)[position_ + offset]; }

  _IndexIterator& operator+=(std::int64_t offset) {
    position_ += offset;
    return *this;
  }
  _IndexIterator& operator-=(std::int64_t offset) { return *this += -offset; }
  _IndexIterator& operator++() { return *this += 1; }
  _IndexIterator& operator--() { return *this -= 1; }
  _IndexIterator operator++(int) { return std::exchange(*this, *this + 1); }
  _IndexIterator operator--(int) { return std::exchange(*this, *this - 1); }

  friend _IndexIterator operator+(_IndexIterator iterator, std::int64_t offset) { return iterator += offset; }
  friend _IndexIterator operator+(std::int64_t offset, _IndexIterator iterator) { return iterator += offset; }
  friend _IndexIterator operator-(_IndexIterator iterator, std::int64_t offset) { return iterator -= offset; }
  friend std::int64_t operator-(_IndexIterator left, _IndexIterator right) { return left.position_ - right.position_; }
  friend bool operator==(_IndexIterator left, _IndexIterator right) { return left.position_ == right.position_; }
  friend auto operator<=>(_IndexIterator left, _IndexIterator right) { return left.position_ <=> right.position_; }
  /// @}

 private:
  const Collection* collection_ = nullptr;
  std::int64_t position_ = 0;
};

/// Makes a standard random-access range of a `Collection` that has `endIndex()` and `operator[]`.
template <class Collection, class Element>
class _IndexedCollection {
 public:
  using value_type = Element;                            ///< What the collection holds.
  using iterator = _IndexIterator<Collection, Element>;  ///< Reads an element each time it is dereferenced.
  using const_iterator = iterator;                       ///< Elements cannot be changed through an iterator.

  /// The position of the first element.
  [[nodiscard]] std::int64_t startIndex() const { return 0; }
  /// The number of elements.
  [[nodiscard]] std::int64_t size() const { return self().endIndex(); }
  /// Whether there are no elements.
  [[nodiscard]] bool empty() const { return self().endIndex() == 0; }
  /// The first element.
  [[nodiscard]] iterator begin() const { return {self(), 0}; }
  /// Just past the last element.
  [[nodiscard]] iterator end() const { return {self(), self().endIndex()}; }

 private:
  const Collection& self() const { return static_cast<const Collection&>(*this); }
};

}  // namespace quenfold
