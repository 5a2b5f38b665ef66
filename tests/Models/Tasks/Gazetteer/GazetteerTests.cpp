/*
 * Checks a gazetteer, which answers a text with the label it is listed under, built from a
 * dictionary in memory or from two columns of a table. The tests ask it directly, through the
 * model it hands out and through a model file read back, and expect the same kind of answer on
 * each way. A text that is not listed yields an empty string, while a table with unusable cells
 * makes the constructor throw. The last test also builds gazetteers on several threads at once.
 */
#include <thread>

#include <quenfold/Models/Tasks/Gazetteer/VxGazetteer.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;

TEST(Gazetteer, LooksTextsUpInWhateverFormTheyComeIn) {
  // "Amazon" stands under two labels, and the expected answer is "company" although "river" is
  // given first.
  const VxGazetteer gazetteer(
      VxGazetteer::Dictionary{{"river", {"Nile", "Amazon"}}, {"company", {"Amazon"}}, {"city", {"caf\u00e9 town"}}});
  EXPECT_EQ(gazetteer.prediction("Amazon"), "company");
  // The list holds a precomposed é and the query an e with a combining accent, so bytes differ
  // where the text is equivalent. Case, in contrast, does count in the next line.
  EXPECT_EQ(gazetteer.prediction("cafe\u0301 town"), "city");
  EXPECT_EQ(gazetteer.prediction("nile"), "");
  EXPECT_THAT(gazetteer.predictions(std::vector<std::string>{"Nile", "x"}), ElementsAre("river", ""));
  // A missing cell keeps its place in the result and becomes an empty string.
  EXPECT_EQ(gazetteer.predictions(VxDataColumn<std::string>::from(VxUntypedColumn{"Nile", VxDataValue()})).toArray(),
            (std::vector<std::string>{"river", ""}));
  EXPECT_EQ(gazetteer.model().prediction({{"text", "Amazon"}}).value, VxFeatureValue("company"));

  // An invalid column is passed through as an invalid one, with a count of -1, and does not throw.
  const VxDataColumn<std::string> invalid = gazetteer.predictions(VxDataColumn<std::string>());
  EXPECT_FALSE(invalid.isValid());
  EXPECT_EQ(invalid.count(), -1);
  EXPECT_EQ(gazetteer.description(), "Gazetteer\n\nParameters\nLanguage: nil\n");
}

TEST(Gazetteer, TakesTablesRowByRowAndRefusesCellsThatAreNoTexts) {
  // "A" occurs in two rows that are not neighbours, so the texts of a label have to be gathered
  // across the table.
  const VxDataTable table{{"name", VxUntypedColumn{"x", "y", "z"}}, {"kind", VxUntypedColumn{"A", "B", "A"}}};
  const VxGazetteer gazetteer(table, "name", "kind", {.language = "en"});
  EXPECT_THAT(gazetteer.predictions(std::vector<std::string>{"x", "y", "z"}), ElementsAre("A", "B", "A"));
  EXPECT_EQ(gazetteer.modelParameters().description(), "Language: Optional(en)\n");

  const VxDataTable numbers{{"name", VxUntypedColumn{1, 2}}, {"kind", VxUntypedColumn{"A", "B"}}};
  const VxDataTable gaps{{"name", VxUntypedColumn{"x", VxDataValue()}}, {"kind", VxUntypedColumn{"A", "B"}}};
  // Each case gives the table, its text column, its label column and a part of the message. A
  // column that the table lacks is reported like a missing cell, and a table that carries an error
  // passes on that error's message.
  const std::tuple<VxDataTable, std::string, std::string, std::string> cases[] = {
      {table, "name", "label", "Current label DataValue(Missing) is not a String."},
      {table, "title", "kind", "Current text DataValue(Missing) is not a String."},
      {numbers, "name", "kind", "Current text " + VxDataValue(1).description() + " is not a String."},
      {gaps, "name", "kind", "Current text DataValue(Missing) is not a String."},
      {VxDataTable(QuenfoldError::io("The table is broken.")), "name", "kind", "The table is broken."},
  };
  for (const auto& [given, text, label, message] : cases)
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return VxGazetteer(given, text, label); }), HasSubstr(message))
        << message;
  // A default table carries no error, so it makes a gazetteer without entries.
  EXPECT_EQ(VxGazetteer(VxDataTable(), "name", "kind").prediction("x"), "");
}

TEST(Gazetteer, WritesItsListsWithTheMetadataAndBuildsOnManyThreadsAtOnce) {
  const TemporaryFolder folder;
  const VxGazetteer gazetteer(VxGazetteer::Dictionary{{"fruit", {"apple"}}});
  // The URL names a folder, and the file is expected in it as "Gazetteer.vxmodel".
  gazetteer.write(URL(folder / ""), VxModelMetadata{.author = "Ada", .license = "MIT"});
  const VxModel written = VxModel::modelWithContentsOfURL(URL(folder / "Gazetteer.vxmodel"));
  EXPECT_EQ(written.metadata().license, "MIT");
  EXPECT_EQ(written.prediction({{"text", "apple"}}).value, VxFeatureValue("fruit"));
  // Metadata given to write() stays with the file: the gazetteer's own model still names the user
  // as its author and has no license.
  EXPECT_EQ(gazetteer.model().metadata(), inferra::Metadata{.author = KBFullUserName()});

  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([thread] {
      for (int round = 0; round < 5; ++round) {
        // Labels differ between all threads and rounds, for example 23 for thread 2 in round 3, so
        // an answer from another thread's model would show.
        const std::string label = std::to_string(thread * 10 + round);
        EXPECT_EQ(VxGazetteer(std::map<std::string, std::vector<std::string>>{{label, {"it"}}})
                      .model()
                      .prediction({{"text", "it"}})
                      .value,
                  VxFeatureValue(label));
      }
    });
  }
  // A joinable thread that is destroyed ends the process, so all are joined before the vector
  // goes.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace quenfold::test
