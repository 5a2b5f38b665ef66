#pragma once

#include <memory>
#include <string_view>

#include <Inferra/Predictor.hpp>

namespace quenfold::inferra {

/// Reads a predictor of the kind that has this tag. An unknown tag fails the archive.
[[nodiscard]] std::shared_ptr<const Predictor> readPredictor(std::string_view tag, kembrik::ArchiveReader& archive);

}  // namespace quenfold::inferra
