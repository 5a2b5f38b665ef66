#include "Learners/MatrixProduct.hpp"

#include <mutex>
#include <new>

#include <oneapi/dnnl/dnnl.h>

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

}  // namespace

void multiply(char layout, std::size_t rows, std::size_t columns, std::size_t depth, const float* left,
              const float* right, float kept, float* product) {
  const kembrik::ThreadLimit serial(1);  // a product that is split among threads rounds differently
  if (!kembrik::hasRoomFor(productRoom)) throw std::bad_alloc();
  const auto m = static_cast<dnnl_dim_t>(rows);
  const auto n = static_cast<dnnl_dim_t>(columns);
  const auto k = static_cast<dnnl_dim_t>(depth);
  const kembrik::HeldAtExit call(products);  // which another thread may end the process during
  if (dnnl_sgemm(layout, 'N', m, n, k, 1, left, layout == 'T' ? m : k, right, n, kept, product, n) != dnnl_success)
    throw Error("A product of {} by {} by {} numbers could not be computed.", rows, depth, columns);
}

}  // namespace quenfold::ulmoq
