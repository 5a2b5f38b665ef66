#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace quenfold::ulmoq {

/// Memory that is backed by huge pages if it is large, which makes its first use several times cheaper.
[[nodiscard]] void* allocateCells(std::size_t bytes);
/// Releases what `allocateCells` gave for as many bytes.
void releaseCells(void* memory, std::size_t bytes) noexcept;

template <class Element>
struct RawAllocator {
  using value_type = Element;

  RawAllocator() = default;
  template <class Other>
  RawAllocator(const RawAllocator<Other>&) {}

  Element* allocate(std::size_t count) { return static_cast<Element*>(allocateCells(count * sizeof(Element))); }
  void deallocate(Element* elements, std::size_t count) { releaseCells(elements, count * sizeof(Element)); }
  void construct(Element* element) { ::new (static_cast<void*>(element)) Element; }

  friend bool operator==(RawAllocator, RawAllocator) { return true; }
};

/// A vector that leaves new numbers **uninitialised** unless it is given a value for them, so that the threads that
/// fill it are the first to touch its pages.
template <class Element>
using RawVector = std::vector<Element, RawAllocator<Element>>;

}  // namespace quenfold::ulmoq
