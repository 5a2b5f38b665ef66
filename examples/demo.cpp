// From a table to a prediction by the runtime: demo [FILE.csv TARGET]

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <span>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Whether the values of the target, in the rows that have one, are classes, and why, in a sentence.
struct Task {
  bool isClassification = false;
  std::string reason;
};

/// Texts are classes. So are whole numbers where they take two values, or few against the rows, at most one for each
/// ten rows, as tools for tables judge: measures and counts, which take many, are predicted by a regressor.
Task taskFor(const VxUntypedColumn& labels, const std::string& target) {
  const std::string column = "The column '" + target + "' holds ";
  const std::string classifier = ", so the model is a classifier, which tells them apart as classes.\n\n";
  const std::string regressor = ", so the model is a regressor, which predicts a number.\n\n";
  if (labels.strings()) return {true, column + "texts" + classifier};
  if (!labels.ints()) return {false, column + "numbers that are not all whole" + regressor};
  const std::int64_t values = labels.dropDuplicates().count(), rows = labels.count();
  const std::string counts =
      column + std::to_string(values) + " different whole numbers in " + std::to_string(rows) + " rows";
  if (values == 2) return {true, column + "whole numbers of two values" + classifier};
  if (values * 10 <= rows)
    return {true, counts + ", few enough to be classes (at most one for every ten rows)" + classifier};
  return {false, counts + ", too many to be classes (two, or at most one for every ten rows)" + regressor};
}

/// The trainers that `VxClassifier` and `VxRegressor` try, in the order of their `Kind`.
std::span<const char* const> kindsOf(const VxClassifier&) {
  static constexpr std::array kinds{"boosted trees", "a decision tree", "a random forest", "logistic regression",
                                    "a support-vector machine"};
  return kinds;
}
std::span<const char* const> kindsOf(const VxRegressor&) {
  static constexpr std::array kinds{"boosted trees", "a decision tree", "a random forest", "linear regression"};
  return kinds;
}

/// Says which trainer the automatic choice took, among which, and what it held out for validation. It holds out the
/// rows that the automatic split of `train` holds out, and judges the trainers on the others alone.
template <class Automatic>
void sayHowItWasChosen(const Automatic& chosen, const VxDataTable& train) {
  const std::span<const char* const> kinds = kindsOf(chosen);
  std::string candidates;
  for (std::size_t position = 0; position < kinds.size(); ++position)
    candidates += (position == 0 ? "" : position + 1 < kinds.size() ? ", " : " and ") + std::string(kinds[position]);

  const std::optional<VxDataTable> validation = train.randomSplit().validation;
  const std::int64_t validationRows = validation ? validation->size().rows : 0;
  std::string best = kinds[static_cast<std::size_t>(chosen.kind())];
  best[0] = static_cast<char>(std::toupper(best[0]));
  std::cout << "The model was chosen automatically, among " << candidates << ", each with its default parameters.\n"
            << best << " did best on the rows that it was not trained on, in turns over the "
            << train.size().rows - validationRows << " training rows.\n";
  if (validationRows == 0)
    std::cout << "No rows were held out for validation, as there are too few.\n\n";
  else
    std::cout << "The " << validationRows << " validation rows were held out first, and had no say in the choice.\n\n";
}

template <class Automatic>
void trainAndWrite(const VxDataTable& train, const VxDataTable& test, const std::string& target, const URL& file) {
  const Automatic trainer(train, target);
  sayHowItWasChosen(trainer, train);
  std::cout << trainer << "\nPerformance on Test Data\n" << trainer.evaluation(test) << '\n';
  trainer.write(file);
}

/// Refuses a target that is not a column, with a hint if the header seems to have been split at the wrong delimiter.
void requireColumn(const VxDataTable& table, const URL& source, const std::string& target) {
  const auto names = table.columnNames();
  if (std::ranges::find(names, target) != names.end()) return;
  std::string message = "The table " + source.path() + " has no column named '" + target + "'.";
  for (const auto& [delimiter, name] : {std::pair{";", "semicolons"}, {"\t", "tabs"}, {"|", "bars"}}) {
    if (std::ranges::any_of(names, [&](const std::string& column) { return column.find(delimiter) != column.npos; })) {
      message += std::string(" Its header holds ") + name + ", so the file may separate its fields with " + name +
                 " rather than commas; this demo reads commas only, and VxDataTable(file, {.delimiter = \"" +
                 (delimiter == std::string("\t") ? "\\t" : delimiter) + "\"}) reads such a file.";
      break;
    }
  }
  throw std::invalid_argument(message);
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
  if (table.isValid() && table.size().rows == 0)
    throw std::invalid_argument("The table " + source.path() + " has no rows.");
  std::cout << table << '\n';
  requireColumn(table, source, target);
  const VxUntypedColumn labels = table[target].materialize();
  const auto isLabelled = labels.mapMissing([](const VxDataValue& label) { return label.isValid(); });
  const VxDataTable labelled = table[isLabelled];
  const auto [train, test] = labelled.randomSplit(0.8);
  if (test.size().rows == 0) throw std::invalid_argument("Too few rows have a value in the column '" + target + "'.");

  const Task task = taskFor(labelled[target].materialize(), target);
  std::cout << task.reason;
  if (task.isClassification)
    trainAndWrite<VxClassifier>(train, test, target, file);
  else
    trainAndWrite<VxRegressor>(train, test, target, file);
  predictFirstRow(file, test, target);
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
