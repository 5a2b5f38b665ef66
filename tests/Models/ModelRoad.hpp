#pragma once

#include <string>
#include <vector>

#include <quenfold/Models/_Trainer.hpp>

namespace quenfold::test {

/// Inputs for the runtime, and what the trainer predicts for the same.
struct Sample {
  VxFeatures inputs;
  VxFeatureValue expected;
};

/// The pixels of an image file, as the runtime takes an image.
VxMultiArray pixelsOf(const URL& file);

/// A cell as the runtime takes and gives it.
VxFeatureValue featureValueOfCell(const VxDataValue& cell);

/// A sample for each row of `table`, with its cell of `predictions`.
std::vector<Sample> samplesOf(const VxDataTable& table, const VxUntypedColumn& predictions);

/// The end of the road that every kind of model takes. Writes the trainer's model, loads the file in the runtime, and
/// expects its metadata and the trainer's predictions again, on several threads. Returns the loaded model.
VxModel expectSameModelFromFile(const _Trainer& trainer, const std::vector<Sample>& samples);

}  // namespace quenfold::test
