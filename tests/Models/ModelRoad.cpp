/*
 * Takes a trained model through its file into the runtime and checks that it predicts there what
 * the trainer predicted. Table rows and the trainer's predictions are first turned into runtime
 * values, cell by cell, to make the samples. The model is then written, compiled, loaded and asked
 * for every sample, and last a damaged copy of its file has to be refused.
 */
#include "Models/ModelRoad.hpp"

#include <array>
#include <thread>

#include <Kembrik/Files.hpp>
#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {

VxMultiArray pixelsOf(const URL& file) {
  const inferra::Raster raster = optrel::rasterOf(PXImageSource(file).image());
  // The element type has to stay int32, because the pixels are copied through a pointer of that
  // type. The copy fills the array only if the raster holds three values for each pixel.
  VxMultiArray array({std::int64_t(raster.height), std::int64_t(raster.width), 3}, VxMultiArrayDataType::int32);
  std::ranges::copy(raster.pixels, static_cast<std::int32_t*>(array.dataPointer()));
  return array;
}

VxFeatureValue featureValueOfCell(const VxDataValue& cell) {
  if (auto integer = cell.intValue()) return *integer;
  if (auto number = cell.doubleValue()) return *number;
  if (auto text = cell.stringValue()) return *text;
  if (auto texts = cell.as<std::vector<std::string>>()) return *texts;
  if (auto integers = cell.as<std::vector<std::int64_t>>()) return *integers;
  if (auto numbers = cell.as<std::vector<double>>()) return *numbers;
  if (auto entries = cell.as<VxFeatureValue::Dictionary>()) return *entries;
  // A cell that fits none of the types above has to be a missing one. Any other is a type this
  // function does not know yet, and fails the test instead of passing as empty.
  EXPECT_FALSE(cell.isValid()) << cell;
  return {};
}

std::vector<Sample> samplesOf(const VxDataTable& table, const VxUntypedColumn& predictions) {
  EXPECT_EQ(predictions.count(), table.size().rows) << predictions;
  std::vector<Sample> samples;
  for (std::int64_t row = 0; row < predictions.count(); ++row) {
    Sample& sample = samples.emplace_back(Sample{.expected = featureValueOfCell(predictions[row])});
    // Every column becomes an input, the target too if the table still has it.
    for (const std::string& name : table.columnNames()) sample.inputs[name] = featureValueOfCell(table[name][row]);
  }
  return samples;
}

VxModel expectSameModelFromFile(const _Trainer& trainer, const std::vector<Sample>& samples) {
  const TemporaryFolder folder;
  // The trainer is given only a folder, so the file takes its default name, the description of the
  // model's type.
  const std::string path = folder / (trainer._model()->type().description() + ".vxmodel");
  trainer.write(folder / "", VxModelMetadata{.author = "Ada", .license = "MIT"});

  const VxModel model = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(path));
  EXPECT_EQ(model.kind(), trainer._model()->impl().name());
  EXPECT_EQ(model.inputs(), trainer.model().inputs());
  EXPECT_EQ(model.metadata().author, "Ada");
  EXPECT_EQ(model.metadata().license, "MIT");

  // Without samples the loops below would compare nothing and pass.
  EXPECT_FALSE(samples.empty());
  // Both threads ask the same model for all samples at once. They hold references to locals, so
  // they have to be joined before the function goes on.
  std::array<std::thread, 2> threads;
  for (std::thread& thread : threads)
    thread = std::thread([&] {
      for (const Sample& sample : samples) EXPECT_EQ(model.prediction(sample.inputs).value, sample.expected);
    });
  for (std::thread& thread : threads) thread.join();

  // A file one byte short must be refused when compiled, with an error that names it.
  const std::string bytes = kembrik::readFile(path);
  const std::string cut = folder.write("cut.vxmodel", bytes.substr(0, bytes.size() - 1));
  EXPECT_THAT(messageOf<KBError>([&] { return VxModel::compileModelAtURL(cut); }), testing::HasSubstr("cut.vxmodel"));
  return model;
}

}  // namespace quenfold::test
