#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include "Tables/Rows.hpp"

namespace quenfold::ulmoq {

/// An immutable run of elements. Copies and slices share them, and can be used from any thread.
template <class Element>
class Buffer {
 public:
  Buffer() = default;
  /// Takes the elements over without copying them.
  Buffer(RawVector<Element> elements)
      : store_(std::make_shared<Store>(std::move(elements))), elements_(store_->elements) {}

  [[nodiscard]] std::span<const Element> span() const { return elements_; }
  [[nodiscard]] std::size_t size() const { return elements_.size(); }
  [[nodiscard]] bool empty() const { return elements_.empty(); }
  [[nodiscard]] const Element& operator[](std::size_t index) const { return elements_[index]; }

  [[nodiscard]] Buffer slice(std::size_t begin, std::size_t end) const {
    return Buffer(store_, elements_.subspan(begin, end - begin));
  }

  /// These elements, followed by `make(index)` for each index below `count`. The first to extend a buffer gets the
  /// spare room behind it, which no other buffer can see, so a chain of extensions takes linear time.
  template <class Make>
  [[nodiscard]] Buffer extended(std::size_t count, const Make& make) const {
    Element* start = claimRoom(count);
    if (!start) return withRoomFor(count).extended(count, make);
    forEachRow(count, [&, tail = start + size()](std::size_t index) { tail[index] = make(index); });
    return Buffer(store_, {start, size() + count});
  }

  /// These elements, followed by `more`.
  [[nodiscard]] Buffer extended(std::span<const Element> more) const {
    return extended(more.size(), [more](std::size_t index) { return more[index]; });
  }

 private:
  struct Store {
    explicit Store(RawVector<Element> contents) : elements(std::move(contents)) {}
    std::mutex mutex;
    RawVector<Element> elements;  // grows within its capacity only
  };

  Buffer(std::shared_ptr<Store> store, std::span<const Element> elements)
      : store_(std::move(store)), elements_(elements) {}

  /// The first element, if the `count` places after the last were free and are now the caller's; otherwise null.
  Element* claimRoom(std::size_t count) const {
    if (!store_) return nullptr;
    const std::scoped_lock lock(store_->mutex);
    RawVector<Element>& all = store_->elements;
    if (elements_.data() + size() != all.data() + all.size() || all.capacity() - all.size() < count) return nullptr;
    all.resize(all.size() + count);
    return all.data() + (all.size() - count - size());
  }

  Buffer withRoomFor(std::size_t count) const {
    RawVector<Element> copy;
    copy.reserve(size() + std::max(count, size() / 2 + 1));
    copy.resize(size());
    forEachRow(size(),
               [source = elements_, target = copy.data()](std::size_t index) { target[index] = source[index]; });
    return copy;
  }

  std::shared_ptr<Store> store_;
  std::span<const Element> elements_;
};

}  // namespace quenfold::ulmoq
