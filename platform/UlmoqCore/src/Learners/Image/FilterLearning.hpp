#pragma once

#include <span>

#include <Inferra/Nimbrel.hpp>
#include <Kembrik/URL.hpp>

namespace quenfold::ulmoq {

/// The built-in extractor, with filters that are typical of the patches in a sample of `files`, of which there is at
/// least one. No labels are involved. The same files give the same filters.
[[nodiscard]] inferra::Nimbrel learnNimbrel(std::span<const URL> files);

}  // namespace quenfold::ulmoq
