#include "Learners/MatrixProduct.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include <oneapi/dnnl/dnnl.h>
#include <unistd.h>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Room.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// The address space that a product takes beyond its operands: oneDNN packs them in buffers of its own and, the first
/// time, writes its kernels. Where it cannot map those it does not fail but crashes, 8 MB short or less; this is twice
/// that.
constexpr std::size_t productRoom = std::size_t{16} << 20;

// The kernels that oneDNN writes for its products are released by its exit handlers, so a thread that still runs a
// product when another ends the process would run into freed code. The handler below, registered after the first
// product and so run before oneDNN's, waits for the products under way; those that start later never end.
std::atomic<int> productsUnderWay = 0;
std::atomic<bool> isEnding = false;

void waitForProducts() {
  isEnding = true;
  while (productsUnderWay != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/// One product under way, for as long as it lives.
class UnderWay {
 public:
  UnderWay() {
    ++productsUnderWay;
    if (!isEnding) return;
    --productsUnderWay;
    while (true) ::pause();  // the process ends while this thread waits
  }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;
  ~UnderWay() {
    static const int registered = std::atexit(waitForProducts);
    static_cast<void>(registered);
    --productsUnderWay;
  }
};

}  // namespace

void multiply(char layout, std::size_t rows, std::size_t columns, std::size_t depth, const float* left,
              const float* right, float kept, float* product) {
  const kembrik::ThreadLimit serial(1);  // a product that is split among threads rounds differently
  if (!kembrik::hasRoomFor(productRoom)) throw std::bad_alloc();
  const auto m = static_cast<dnnl_dim_t>(rows);
  const auto n = static_cast<dnnl_dim_t>(columns);
  const auto k = static_cast<dnnl_dim_t>(depth);
  const UnderWay underWay;
  if (dnnl_sgemm(layout, 'N', m, n, k, 1, left, layout == 'T' ? m : k, right, n, kept, product, n) != dnnl_success)
    throw Error("A product of {} by {} by {} numbers could not be computed.", rows, depth, columns);
}

}  // namespace quenfold::ulmoq
