/*
 * Answers "predict" for a model read from a file, by handing each row's cells to the model's
 * inputs under their names and gathering the values into one column.
 */
#include "Learners/LoadedModel.hpp"

#include <Kembrik/Parallel.hpp>

#include "Learners/FeatureValues.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {

LoadedModel::LoadedModel(VxModel model) : model_(std::move(model)) {
  List features;
  for (const VxFeatureDescription& input : model_.inputs()) features.emplace_back(input.name);
  fields_.set("features", std::move(features));
  if (!model_.outputs().empty()) fields_.set("target", model_.outputs().front().name);
}

std::optional<Variant> LoadedModel::call(std::string_view method, const Parameters& arguments) const {
  // An unknown method gives an empty result, not an error.
  if (method != "predict") return std::nullopt;
  if (const auto type = arguments.get<std::string>("output_type", "class"); type != "class")
    throw Error("A model that was read from a file cannot give the output type '{}'.", type);

  const auto table = arguments.get<Table>("data");
  List predictions(table.rowCount());
  // Each row fills only its own place in the list, so the threads need no lock and the predictions
  // keep the table's order.
  kembrik::parallelFor(table.rowCount(), [&](std::size_t row) {
    VxFeatures inputs;
    // An input without a column of its name is left out of the row's features.
    for (const auto& [name, type] : model_.inputs())
      if (const Column* column = table.find(name))
        inputs[name] = inColumn(name, [&, type = type] { return featureValueOf((*column)[row], type); });
    predictions[row] = cellOf(model_.prediction(inputs).value);
  });
  return columnOf(predictions);
}

}  // namespace quenfold::ulmoq
