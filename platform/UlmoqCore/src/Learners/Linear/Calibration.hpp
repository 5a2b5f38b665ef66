#pragma once

#include <cstdint>
#include <span>

#include <Inferra/LinearModel.hpp>
#include <Inferra/SparseRows.hpp>

namespace quenfold::ulmoq {

/// The model times the one positive factor under which the softmax of its scores best explains the classes of the rows.
/// It ranks the classes as before.
[[nodiscard]] inferra::LinearModel calibrated(const inferra::LinearModel& model, const inferra::SparseRows& rows,
                                              std::span<const std::uint32_t> classes);

}  // namespace quenfold::ulmoq
