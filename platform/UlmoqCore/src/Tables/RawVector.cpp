#include "Tables/RawVector.hpp"

#include <cstdint>

#include <sys/mman.h>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

/// The address sanitizer can only watch what comes from the heap.
#ifdef __SANITIZE_ADDRESS__
constexpr std::size_t leastMappedBytes = SIZE_MAX;
#else
constexpr std::size_t leastMappedBytes = hugePage;
#endif

std::size_t wholeHugePages(std::size_t bytes) { return (bytes + hugePage - 1) / hugePage * hugePage; }

}  // namespace

void* allocateCells(std::size_t bytes) {
  if (bytes < leastMappedBytes) return ::operator new(bytes);
  const std::size_t length = wholeHugePages(bytes);
  void* mapping = ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();

  // One page too many was mapped, so that the rest can start on a boundary.
  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  const std::size_t lead = wholeHugePages(address) - address;
  char* start = static_cast<char*>(mapping) + lead;
  if (lead > 0) ::munmap(mapping, lead);
  ::munmap(start + length, hugePage - lead);
  ::madvise(start, bytes, MADV_HUGEPAGE);
  return start;
}

void releaseCells(void* memory, std::size_t bytes) noexcept {
  if (bytes < leastMappedBytes) return ::operator delete(memory);
  ::munmap(memory, wholeHugePages(bytes));
}

}  // namespace quenfold::ulmoq
