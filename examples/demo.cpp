// From a table to a prediction by the runtime: demo [FILE.csv TARGET]

#include <iostream>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Texts are classes, and so are whole numbers of which there are only a few.
bool holdsClasses(const VxUntypedColumn& target) {
  return target.strings() || (target.ints() && target.dropDuplicates().count() <= 20);
}

template <class Trainer>
void trainAndWrite(const VxDataTable& train, const VxDataTable& test, const std::string& target, const URL& file) {
  const Trainer trainer(train, target);
  std::cout << trainer << "\nPerformance on Test Data\n" << trainer.evaluation(test) << '\n';
  trainer.write(file, std::nullopt);
}

VxFeatureValue inputFor(const VxDataValue& cell) {
  if (auto integer = cell.intValue()) return *integer;
  if (auto number = cell.doubleValue()) return *number;
  if (auto text = cell.stringValue()) return *text;
  if (auto integers = cell.as<std::vector<std::int64_t>>()) return *integers;
  if (auto numbers = cell.as<std::vector<double>>()) return *numbers;
  if (auto texts = cell.as<std::vector<std::string>>()) return *texts;
  if (auto numbersByName = cell.as<VxFeatureValue::Dictionary>()) return *numbersByName;
  return {};
}

/// What an application does with the file. This takes the runtime, Inferra, and nothing of the training.
void predictFirstRow(const URL& file, const VxDataTable& table, const std::string& target) {
  const VxModel model = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(file));
  std::cout << "\nThe runtime has loaded the file. For a row of the test data,\n";
  VxFeatures inputs;
  for (const VxFeatureDescription& input : model.inputs())
    std::cout << "  " << input.name << " = " << (inputs[input.name] = inputFor(table[input.name][0])) << '\n';

  const VxPrediction answer = model.prediction(inputs);
  std::cout << "it predicts " << target << " = " << answer.value;
  for (const auto& [label, probability] : answer.scores)
    if (label == answer.value) std::cout << ", with a probability of " << probability;
  std::cout << ". The table says " << inputFor(table[target][0]) << ".\n";
}

}  // namespace

int main(int count, char** arguments) try {
  if (count != 1 && count != 3) throw std::invalid_argument("usage: demo [FILE.csv TARGET]");
  const URL source = count == 3 ? arguments[1] : EXAMPLE_DATA "/penguins.csv";
  const std::string target = count == 3 ? arguments[2] : "species";
  const URL file = source.deletingPathExtension().lastPathComponent() + ".vxmodel";

  const VxDataTable table(source);
  std::cout << table << '\n';
  const VxUntypedColumn labels = table[target].materialize();
  const auto isLabelled = labels.mapMissing([](const VxDataValue& label) { return label.isValid(); });
  const auto [train, test] = table[isLabelled].randomSplit(0.8);
  if (test.size().rows == 0) throw std::invalid_argument("Too few rows have a value in the column '" + target + "'.");

  if (holdsClasses(labels))
    trainAndWrite<VxClassifier>(train, test, target, file);
  else
    trainAndWrite<VxRegressor>(train, test, target, file);
  predictFirstRow(file, test, target);
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
