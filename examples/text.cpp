// Trains a text classifier and a word tagger, and runs each model file: text [FOLDER-OF-LABEL-FOLDERS]

#include <iostream>

#include <Lexora/Model.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Something to learn from when no folder is given: requests to a kitchen and to a garage.
LabeledTexts makeRequests() {
  const std::vector<std::string> cooking{"bake", "boil", "fry", "roast", "stew", "grill"};
  const std::vector<std::string> food{"bread", "eggs", "soup", "rice", "fish", "beans", "cake"};
  const std::vector<std::string> repairing{"fix", "tighten", "paint", "oil", "patch", "mend"};
  const std::vector<std::string> parts{"brakes", "tyres", "chain", "door", "engine", "bumper", "pedal"};
  LabeledTexts texts;
  for (std::size_t number = 0; number < 42; ++number) {
    texts["kitchen"].push_back("please " + cooking[number % 6] + " the " + food[number % 7] + " today");
    texts["garage"].push_back("could you " + repairing[number % 6] + " my " + parts[number % 7] + " soon");
  }
  return texts;
}

/// Sentences whose tokens are labelled as a person, a place or neither.
TokenLabelPairs makeSentences() {
  const std::vector<std::string> people{"Ada", "Alan", "Grace", "Edsger", "Barbara"};
  const std::vector<std::string> places{"London", "Paris", "Oslo", "Lima", "Cairo"};
  TokenLabelPairs sentences;
  for (std::size_t number = 0; number < 25; ++number) {
    const std::string& person = people[number % 5];
    const std::string& place = places[(number / 5 + number) % 5];
    if (number % 2 == 0)
      sentences.push_back({{person, "flew", "to", place, "."}, {"PERSON", "O", "O", "PLACE", "O"}});
    else
      sentences.push_back({{"In", place, person, "met", "friends"}, {"O", "PLACE", "PERSON", "O", "O"}});
  }
  return sentences;
}

}  // namespace

int main(int count, char** arguments) try {
  // Texts: from label folders, or made here; three parts in four to train on, the rest to test on.
  const VxDataTable texts =
      count > 1 ? VxTextClassifier::DataSource::labeledDirectories(arguments[1]).stratifiedSplit({0.75, 0.25}, 1)
                : generateTextTable(makeRequests(), "text", "label");
  const auto [train, test] = count > 1 ? std::pair(texts[texts["partition"] == 0], texts[texts["partition"] == 1])
                                       : texts.randomSplit(0.75, 1);

  const VxTextClassifier classifier(train, "text", "label");
  std::cout << classifier << "\nPerformance on Test Data\n" << classifier.evaluation(test, "text", "label") << '\n';
  classifier.write("Requests.vxmodel");

  // An application that only runs the model needs no more than Lexora.
  const LXModel requests = LXModel::modelWithVxModel(VxModel::modelWithContentsOfURL("Requests.vxmodel"));
  const std::string request = "please fry the rice now";
  std::cout << '\'' << request << "' goes to the " << requests.predictedLabelForString(request).value_or("?") << "\n\n";

  // Words: each token gets a label.
  const TokenLabelPairs sentences = makeSentences();
  const VxWordTagger tagger(TokenLabelPairs(sentences.begin(), sentences.begin() + 20));
  std::cout << tagger << "\nPerformance on Test Data\n"
            << tagger.evaluation(TokenLabelPairs(sentences.begin() + 20, sentences.end())) << '\n';
  tagger.write("Names.vxmodel");

  const LXModel names = LXModel::modelWithVxModel(VxModel::modelWithContentsOfURL("Names.vxmodel"));
  const std::vector<std::string> tokens{"Linus", "flew", "to", "Lima", "."};
  const std::vector<std::string> labels = names.predictedLabelsForTokens(tokens);
  for (std::size_t token = 0; token < tokens.size(); ++token)
    std::cout << tokens[token] << '/' << labels[token] << (token + 1 < tokens.size() ? " " : "\n");
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
