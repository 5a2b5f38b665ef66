/*
 * Follows the core model from its training arguments to the saved file and back. The fixture
 * trains a small decision tree for the tests of file names, write errors, metadata, reloading and
 * replies. The remaining tests need no trained model: they look at the names of the model kinds,
 * at the arguments assembled for each kind, at the revision sent on older and newer systems, and
 * at a training that fails.
 */
#include <filesystem>

#include <Kembrik/Log.hpp>
#include <Kembrik/System.hpp>

#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Models/_Model.hpp>

#include "Models/CoreArguments.hpp"
#include "Models/SampleTables.hpp"
#include "Models/TrainingCalls.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using test::messageOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Type = _Model::ModelType;
using Option = _Model::Parameters;
using Names = std::vector<std::string>;

// GoogleTest makes a new fixture for each test, so each one trains its own model and has its own
// folder. The table must be declared before the model, whose initializer reads it.
class TrainedModel : public testing::Test {
 protected:
  const VxDataTable table = test::shapesTable(40);
  const _Model model{Type::decisionTreeClassifier, table, "size", Names{"x", "colour"}, {Option::maxDepth(3)}};
  const test::TemporaryFolder folder;
};

TEST_F(TrainedModel, CompletesTheLocationOfItsFile) {
  const std::string noName = "No file name specified for saving the model, using default name 'DecisionTreeClassifier";
  const std::string noExtension = "Expected filetype .vxmodel for saving the model, appending that to file name.\n";
  struct Case {
    bool isPath;
    std::string given, file, notice;
  };
  // Paths that start with "~" resolve through HOME, so pointing it at the temporary folder keeps
  // those files inside it.
  setenv("HOME", folder.path().c_str(), 1);
  // A trailing slash means a folder and brings in the default name; any other name without exactly
  // ".vxmodel" gets that appended, so "m.VXMODEL" becomes "m.VXMODEL.vxmodel". The two writers
  // word the default-name notice differently: only the one that takes a URL includes the
  // extension, which is why noName stops before the closing quote. The last name checks that a
  // space, an accent and a percent sign survive unchanged.
  for (const Case& c : {Case{false, folder / "a/b/m.vxmodel", "a/b/m.vxmodel", ""},
                        {false, folder / "m.VXMODEL", "m.VXMODEL.vxmodel", noExtension},
                        {false, folder / "c/", "c/DecisionTreeClassifier.vxmodel", noName + ".vxmodel'.\n"},
                        {true, "~/d/", "d/DecisionTreeClassifier.vxmodel", noName + "'.\n"},
                        {true, "~/caf\u00e9 100%", "caf\u00e9 100%.vxmodel", noExtension}}) {
    EXPECT_EQ(test::outputOf([&] { c.isPath ? model.writeToFile(c.given) : model.write(c.given); }),
              c.notice + "Trained model successfully saved at " + folder / c.file + ".\n");
    EXPECT_TRUE(std::filesystem::exists(folder / c.file)) << c.file;
  }
}

TEST_F(TrainedModel, SaysWhyItCannotWrite) {
  EXPECT_EQ(messageOf([&] { model.write(*URL::fromString("https://example.org/m")); }),
            "Parameter fileURL has to be a file URL.");
  // Writing a file beneath "folder.vxmodel" makes that name a folder, which a model cannot
  // replace. The second attempt needs a folder where "file" already is a regular file, and so
  // fails earlier with a KBError.
  folder.write("folder.vxmodel/file", "");
  EXPECT_EQ(messageOf([&] { model.write(folder / "folder.vxmodel"); }), "Saving .vxmodel failed.");
  EXPECT_THROW(model.write(folder / "folder.vxmodel/file/m.vxmodel"), KBError);
}

TEST_F(TrainedModel, WritesOnlyTheMetadataOfEachCall) {
  // All three calls write to the same path, so a field left over from the call before would show
  // up in the next comparison.
  const auto written = [&](const std::optional<VxModelMetadata>& metadata) {
    model.write(folder / "m.vxmodel", metadata);
    return VxModel::modelWithContentsOfURL(folder / "m.vxmodel").metadata();
  };
  EXPECT_EQ(written(VxModelMetadata{"Ada", "Sizes", "MIT", "2", {{{"rows", "40"}}}}),
            (inferra::Metadata{"Ada", "Sizes", "MIT", "2", {{"rows", "40"}}}));
  // Default metadata is filled in with the user's name, a standard description and version "1",
  // whereas no metadata at all yields the user's name alone.
  EXPECT_EQ(
      written(VxModelMetadata()),
      (inferra::Metadata{KBFullUserName(), "A model trained using Quenfold for use with Inferra.", std::nullopt, "1"}));
  EXPECT_EQ(written(std::nullopt), inferra::Metadata{KBFullUserName()});
}

TEST_F(TrainedModel, ComesBackIntoTheCoreFromItsFile) {
  model.write(folder / "a b.vxmodel");
  // The space in the file name has to survive the way through the URL. Predictions on the training
  // table must match those of the model in memory, but the training metrics do not come back with
  // the file.
  const _Model loaded(QNFModel::withURL(folder / "a b.vxmodel"));
  EXPECT_EQ(loaded.type(), Type::decisionTreeClassifier);
  EXPECT_THAT(loaded.featureColumns(), ElementsAre("x", "colour"));
  EXPECT_EQ(loaded.predictions(table, {}).toArray(), model.predictions(table, {}).toArray());
  EXPECT_EQ(loaded.makeClassifierMetrics(true).description(), "Unable to compute trainingMetrics.");
}

TEST_F(TrainedModel, SortsTheCoresReplies) {
  using Kind = _Model::Output::Kind;
  EXPECT_EQ(model.callFunction("get_version", {}).kind(), Kind::value);
  EXPECT_EQ(model.callFunction("get_value", coreArguments({{"field", "training_confusion_matrix"}})).kind(),
            Kind::table);
  EXPECT_EQ(model.altPrediction(table).kind(), Kind::column);
  // The table holds only "n", while the model was trained on "x" and "colour". The reply is marked
  // invalid and nothing is thrown, unlike the call of an unknown function below.
  EXPECT_EQ(model.altPrediction(table[{"n"}]).kind(), Kind::invalid);
  EXPECT_THAT(messageOf([&] { return model.callFunction("dance", {}); }), HasSubstr("'dance'"));
  // The fixture has 40 rows, fewer than the fifty that the message asks for.
  EXPECT_THAT(model.makeClassifierMetrics(std::nullopt, false).description(),
              HasSubstr("at least fifty training samples"));
  EXPECT_TRUE(model.makeClassifierMetrics(false).isValid());
  EXPECT_FALSE(model.makeClassifierMetrics().isValid());
}

TEST(ModelRoad, AFailedTrainingReleasesThePowerAssertion) {
  // The capture has to begin before the training to see its log. A linear regressor refuses a
  // maximum depth, so the training throws, and the last record must still be the one written on
  // release.
  const KBLogCapture capture;
  EXPECT_THAT(
      messageOf([] { _Model(Type::linearRegressor, test::shapesTable(9), "amount", {}, {Option::maxDepth(3)}); }),
      HasSubstr("max_depth"));
  EXPECT_EQ(capture.records().back().text, "succeeded for Quenfold\n");
}

TEST(ModelRoad, KindsAndTheirCoreNamesAreOneToOne) {
  // The loop includes the invalid kind itself, whose core name has to lead back to it like the
  // others. It reaches every kind only as long as invalid has the highest value.
  for (int index = 0; index <= Type::invalid; ++index) {
    const Type type = static_cast<Type::Case>(index);
    EXPECT_EQ(Type::modelType(type._coreName()), type);
  }
  EXPECT_EQ(Type::modelType("Classifier_svm"), Type::invalid);
  EXPECT_EQ(Type(Type::iterSimilarityRecommender).debugDescription(), "itemSimilarityRecommender");
  EXPECT_EQ(getSupportedVersion(btcKey), 1);
  EXPECT_THROW(static_cast<void>(getSupportedVersion("")), QuenfoldError);
}

TEST(ModelRoad, EachKindGetsItsOwnArguments) {
  const VxDataTable table = test::shapesTable(3);
  // Lists which of the probed keys the training call contains, in the order of the probe list and
  // not of the arguments. "(init)" in front means that the kind also needs a call to set up the
  // model first. Every kind is given validation data of nullopt, which must reach the core as
  // "auto".
  const auto keysFor = [&](Type type) {
    const TrainingCalls calls =
        assembleTrainingCalls(type, table, "size", Names{"x"}, {Option::validationData(std::nullopt)});
    std::string keys = calls.initialization ? "(init)" : "";
    for (const char* key : {"data", "dataset", "target", "image_column_name", "audio_feature", "session_id",
                            "extra_data", "opts", "options"})
      if (calls.training.contains(key)) keys += std::string(" ") + key;
    EXPECT_EQ(calls.training.featureValue("validation_data").stringValue(), "auto");
    return keys;
  };
  EXPECT_EQ(keysFor(Type::linearRegressor), " data target options");
  EXPECT_EQ(keysFor(Type::iterSimilarityRecommender), " dataset extra_data opts");
  EXPECT_EQ(keysFor(Type::imageClassifier), "(init) data target image_column_name options");
  EXPECT_EQ(keysFor(Type::wordTagger), "(init) data options");
  EXPECT_EQ(keysFor(Type::objectDetector), " data options");
  EXPECT_EQ(keysFor(Type::soundClassifier), " data target audio_feature options");
  EXPECT_EQ(keysFor(Type::activityClassifier), " data target session_id options");
  // Two feature columns are one too many for this kind, and the call is refused while the
  // arguments are assembled, before any training.
  EXPECT_EQ(messageOf([&] { return assembleTrainingCalls(Type::soundClassifier, table, "size", Names{"x", "n"}, {}); }),
            "Expecting one and only one feature column for sound classifier");
}

TEST(ModelRoad, AsksTheCoreForTheNewestRevisionOnlyOnNewerSystems) {
  // The revision option is left at nullopt, so the number found in the options dictionary is the
  // one chosen for the system version in force.
  const auto revisionSent = [](Type type) {
    const TrainingCalls calls = assembleTrainingCalls(type, test::shapesTable(3), "size", Names{"x"},
                                                      {Option::algorithmRevision(std::nullopt)});
    return (*VxDataValue(calls.training.featureValue("options")).dictionaryValue())[std::string("algorithm_revision")];
  };
  {
    // The core knows no model of the empty name, so only a revision that is not asked for can be sent.
    const KBSystemVersionOverride older({10, 14});
    EXPECT_EQ(revisionSent(Type::invalid), VxDataValue(1));
  }
  const KBSystemVersionOverride newer({10, 15});
  EXPECT_EQ(revisionSent(Type::textClassifier), VxDataValue(getSupportedVersion(tcKey)));
  // From 10.15 on the revision is looked up by model name, which fails for the invalid kind. This
  // confirms that the 1 above came without a lookup.
  EXPECT_THROW(static_cast<void>(revisionSent(Type::invalid)), QuenfoldError);
}

}  // namespace
}  // namespace quenfold
