// Builds a gazetteer from lists of names and runs its model file: gazetteer [FILE.csv TEXT-COLUMN LABEL-COLUMN TEXT...]

#include <iostream>
#include <stdexcept>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

int main(int count, char** arguments) try {
  // From a table of a text column and a label column, or from lists made here. A text under several labels gets the
  // one that sorts first: here Amazon is a company.
  const bool isGiven = count > 3;
  const VxGazetteer gazetteer =
      isGiven ? VxGazetteer(VxDataTable(URL(arguments[1])), arguments[2], arguments[3])
              : VxGazetteer(VxGazetteer::Dictionary{{"city", {"Oslo", "Lima", "São Paulo", "New York"}},
                                                    {"river", {"Nile", "Amazon", "Danube"}},
                                                    {"company", {"Amazon"}}});
  const std::vector<std::string> texts = isGiven ? std::vector<std::string>(arguments + 4, arguments + count)
                                                 : std::vector<std::string>{"Lima", "Amazon", "new york", "Thames"};
  std::cout << gazetteer << "\n\n";
  const std::vector<std::string> labels = gazetteer.predictions(texts);
  for (std::size_t text = 0; text < texts.size(); ++text)
    std::cout << texts[text] << ": " << (labels[text].empty() ? "not listed" : labels[text]) << '\n';
  gazetteer.write("Places.vxmodel");

  // The model file alone gives the same labels, and nothing for a text that is not listed.
  const VxModel model = VxModel::modelWithContentsOfURL("Places.vxmodel");
  for (std::size_t text = 0; text < texts.size(); ++text) {
    const VxFeatureValue label = model.prediction({{"text", texts[text]}}).value;
    if (label.isMissing() ? !labels[text].empty() : label != VxFeatureValue(labels[text]))
      throw std::runtime_error("The model file gives '" + texts[text] + "' another label.");
  }
  std::cout << "The model file gives the same labels.\n";
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
