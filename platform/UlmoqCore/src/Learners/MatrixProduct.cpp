#include "Learners/MatrixProduct.hpp"

#include <mutex>
#include <new>
#include <optional>

#include <oneapi/dnnl/dnnl.h>
#include <pthread.h>
#include <signal.h>

#include <Kembrik/HeldAtExit.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Room.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// The address space that a product takes beyond its operands: oneDNN packs them in buffers of its own and, the first
/// time, writes its kernels. Where it cannot map those it does not fail but crashes, 8 MB short or less; this is twice
/// that.
constexpr std::size_t productRoom = std::size_t{16} << 20;

/// The first product sets up oneDNN's kernels for products.
std::once_flag products;

/// oneDNN's kernel for products on processors with AVX moves its stack pointer into the heap, to the buffer where it
/// packs an operand, once a product is deeper than this. A handler of a signal that reaches the thread meanwhile then
/// runs below that buffer and writes its frame over the heap's bookkeeping and whatever lies before it; the library
/// cannot ask for the handlers that callers install to run on a stack of their own.
constexpr std::size_t deepestOnTheStack = 252;

/// While it lives, the signals that can wait are held for the calling thread, and they are delivered when it ends:
/// those sent to the process go to another of its threads meanwhile, if one takes them. Those that the thread's own
/// faults raise cannot wait, and the system's library does not let its own be held.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, fault);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

}  // namespace

void multiply(char layout, std::size_t rows, std::size_t columns, std::size_t depth, const float* left,
              const float* right, float kept, float* product) {
  const kembrik::ThreadLimit serial(1);  // a product that is split among threads rounds differently
  if (!kembrik::hasRoomFor(productRoom)) throw std::bad_alloc();
  const auto m = static_cast<dnnl_dim_t>(rows);
  const auto n = static_cast<dnnl_dim_t>(columns);
  const auto k = static_cast<dnnl_dim_t>(depth);
  const kembrik::HeldAtExit call(products);  // which another thread may end the process during
  // The product keeps to this thread, so holding its signals is enough.
  std::optional<SignalsHeld> held;
  if (depth > deepestOnTheStack) held.emplace();
  if (dnnl_sgemm(layout, 'N', m, n, k, 1, left, layout == 'T' ? m : k, right, n, kept, product, n) != dnnl_success)
    throw Error("A product of {} by {} by {} numbers could not be computed.", rows, depth, columns);
}

}  // namespace quenfold::ulmoq
