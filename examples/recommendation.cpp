// Trains an item-similarity recommender and runs its model file: recommendation [FILE.csv USER ITEM [RATING]]

#include <iostream>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Something to learn from when no file is given: readers of two kinds of book, who rate them from 1 to 5.
VxDataTable makeReadings() {
  std::vector<std::int64_t> readers, ratings;
  std::vector<std::string> books;
  for (std::int64_t reader = 0; reader < 60; ++reader) {
    for (std::int64_t pick = 0; pick < 6; ++pick) {
      const std::int64_t number = (reader * 7 + pick * pick * 3) % 10;
      readers.push_back(reader);
      books.push_back((reader % 2 ? "poems " : "crime ") + std::to_string(number));
      ratings.push_back(1 + (reader + number) % 5);
    }
  }
  return {{"reader", readers}, {"book", books}, {"stars", ratings}};
}

}  // namespace

int main(int argumentCount, char** arguments) {
  try {
    const bool isGiven = argumentCount >= 4;
    const VxDataTable readings = isGiven ? VxDataTable(URL(arguments[1])) : makeReadings();
    const std::string user = isGiven ? arguments[2] : "reader", item = isGiven ? arguments[3] : "book";
    const std::optional<std::string> rating = argumentCount >= 5 ? std::optional<std::string>(arguments[4])
                                              : isGiven          ? std::nullopt
                                                                 : std::optional("stars");

    auto [test, training] = readings.randomSplit(0.2);
    const VxRecommender recommender(training, user, item, rating);
    std::cout << recommender.recommendations({VxIdentifier(training[user][0])}, 3) << '\n';
    std::cout << recommender.evaluation(test, user, item, rating, {1, 5}).precisionRecall().prefix(4) << '\n';
    recommender.write("Readings.vxmodel");

    // The model file alone recommends from a list of items, with their ratings if it was trained on some.
    const VxModel model = VxModel::modelWithContentsOfURL("Readings.vxmodel");
    const VxDataTable first = training.prefix(2);
    VxFeatures inputs{{"count", 3}};
    if (recommender.itemIdentifierValueType() == VxDataValue::ValueType::string)
      inputs["items"] = first.column<std::string>(item).toArray();
    else
      inputs["items"] = first.column<std::int64_t>(item).toArray();
    if (rating) inputs["ratings"] = VxUntypedColumn::doubles(first[*rating]).doubles()->toArray();
    std::cout << model.prediction(inputs).value << '\n';
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
}
