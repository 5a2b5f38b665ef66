/*
 * Estimates how many more threads fit under the process's address-space limit. `addressSpaceUse`
 * gives the limit and the bytes taken, in the form that `threadsThatFit` expects; that divides
 * half of the remainder by the cost of one thread, which comes from the environment or the
 * system's default stack size.
 */
#include "AddressSpace.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quenfold::kembrik {
namespace {

/// The allocator's arenas each reserve 64 MB on a 64-bit system, whatever they hold.
constexpr std::size_t arenaBytes = std::size_t{64} << 20;

/// A size as OpenMP reads it: a number with an optional B, K, M or G, in kilobytes if it has none.
std::optional<std::size_t> stackSizeFrom(const char* text) {
  if (text == nullptr) return std::nullopt;
  std::string_view rest(text);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())) != 0) rest.remove_prefix(1);
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  // Text without digits and a number too large for `size_t` both end here.
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())) != 0) rest.remove_prefix(1);
  // Either case of the letter will do: "512k" gives 524288 bytes, and a bare "2048" counts as
  // kilobytes and gives 2097152.
  const char unit = rest.empty() ? 'K' : static_cast<char>(std::toupper(static_cast<unsigned char>(rest.front())));
  switch (unit) {
    case 'B': return number;
    case 'K': return number << 10;
    case 'M': return number << 20;
    case 'G': return number << 30;
    default: return std::nullopt;
  }
}

std::size_t defaultStackBytes() {
  if (const auto size = stackSizeFrom(std::getenv("OMP_STACKSIZE"))) return *size;
  if (const auto size = stackSizeFrom(std::getenv("GOMP_STACKSIZE"))) return *size;
  pthread_attr_t attributes;
  std::size_t size = std::size_t{8} << 20;
  if (::pthread_getattr_default_np(&attributes) == 0) {
    ::pthread_attr_getstacksize(&attributes, &size);
    ::pthread_attr_destroy(&attributes);
  }
  return size;
}

}  // namespace

std::size_t bytesPerThread() {
  // Computed once, so later changes to the environment have no effect.
  static const std::size_t bytes = defaultStackBytes() + arenaBytes;
  return bytes;
}

std::size_t threadsThatFit(std::size_t limit, std::size_t taken) {
  // Returning early keeps the unsigned subtraction below from wrapping round.
  if (taken >= limit) return 0;
  // With 8 MB stacks a thread costs 72 MB, so a limit of 1024 MB with 304 MB taken leaves 720, of
  // which half, 360, admits 5 threads.
  return (limit - taken) / 2 / bytesPerThread();
}

std::optional<AddressSpaceUse> addressSpaceUse(const std::string& root) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const auto bytes = static_cast<std::size_t>(limit.rlim_cur);
  std::ifstream statm(root + "proc/self/statm");
  std::size_t pages = 0;
  if (!(statm >> pages)) return AddressSpaceUse{bytes, bytes};
  return AddressSpaceUse{bytes, pages * static_cast<std::size_t>(std::max(1L, ::sysconf(_SC_PAGESIZE)))};
}

}  // namespace quenfold::kembrik
