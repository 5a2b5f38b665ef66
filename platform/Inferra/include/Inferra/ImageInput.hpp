#pragma once

#include <string_view>
#include <vector>

#include <Inferra/Raster.hpp>
#include <Inferra/VxFeatureValue.hpp>

/// How pictures enter predictors. Inferra reads no image files: Optrel does that.
namespace quenfold::inferra {

/// The input called `name`, as a picture: an array of rows by columns by 3, which holds red, green and blue from 0 to
/// 255. Throws a `KBError` that names the input if it is absent or anything else.
[[nodiscard]] Raster pictureNamed(const VxFeatures& inputs, std::string_view name);

/// The bytes of `raster` as fractions from 0 to 1, which is a tensor with its channels last.
[[nodiscard]] std::vector<float> intensitiesOf(const Raster& raster);

}  // namespace quenfold::inferra
