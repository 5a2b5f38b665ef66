#pragma once

#include <string>

#include <Inferra/VxModel.hpp>
#include <Kembrik/Archive.hpp>

/// The payload of a model file, as docs/model-file.md lays it out.
namespace quenfold::inferra {

inline constexpr kembrik::ArchiveFormat modelFileFormat{.magic = "VXMODEL\x1a", .version = 1, .noun = "model file"};

/// Appends a model to a payload.
void writeModel(kembrik::ArchiveWriter& archive, const VxModel& model);

/// Reads and checks a whole payload.
[[nodiscard]] VxModel readModel(kembrik::ArchiveReader archive);

}  // namespace quenfold::inferra
