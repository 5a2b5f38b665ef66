#include "Learners/MatrixProduct.hpp"

#include <oneapi/dnnl/dnnl.h>

#include <Kembrik/Parallel.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {

void multiply(char layout, std::size_t rows, std::size_t columns, std::size_t depth, const float* left,
              const float* right, float kept, float* product) {
  const kembrik::ThreadLimit serial(1);  // a product that is split among threads rounds differently
  const auto m = static_cast<dnnl_dim_t>(rows);
  const auto n = static_cast<dnnl_dim_t>(columns);
  const auto k = static_cast<dnnl_dim_t>(depth);
  if (dnnl_sgemm(layout, 'N', m, n, k, 1, left, layout == 'T' ? m : k, right, n, kept, product, n) != dnnl_success)
    throw Error("A product of {} by {} by {} numbers could not be computed.", rows, depth, columns);
}

}  // namespace quenfold::ulmoq
