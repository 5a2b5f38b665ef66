#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <Inferra/ImageFeatures.hpp>
#include <Kembrik/URL.hpp>
#include <Optrel/Augmentation.hpp>

#include "Calls/Parameters.hpp"
#include "Tables/RawVector.hpp"

namespace quenfold::ulmoq {

/// The files that a column names, by file URL or plain path. Throws an `Error` that names the column unless every cell
/// is a text.
[[nodiscard]] std::vector<URL> imageFilesOf(const Table& table, std::string_view column);

/// One further picture that is made of each training image.
struct Variation {
  const optrel::Augmentation* augmentation;
  std::size_t number;  ///< Among those of its augmentation.
  std::uint64_t seed;
};

/// The variations that the dictionary "augmentation_options" asks for. Throws `Error` for what it cannot make sense of.
[[nodiscard]] std::vector<Variation> variationsOf(const Parameters& augmentationOptions);

/// The features of each file's picture, followed by those of its `variations`. The files are read in parallel, and no
/// picture is kept.
[[nodiscard]] RawVector<float> featuresOf(std::span<const URL> files, const inferra::ImageFeatures& extractor,
                                          std::span<const Variation> variations);

}  // namespace quenfold::ulmoq
