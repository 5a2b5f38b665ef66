/*
 * Takes each kind in `everyKind` through training, writing, loading and predicting, and compares
 * the answers at fixed probes. The fixture gives a parameterized test its kind, a folder and the
 * probes made in it; `train` then returns a model together with the `write` that stores it, and a
 * loaded file has to answer as that model does. The conditions change around this road: a full
 * disk, a locked folder, parallel threads, a decimal comma, a timer's signals. The first test can
 * write the stored fixtures that the second one reads. Two tests outside the parameterized suite
 * look for leaks over many rounds and read tables under the comma.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include <Kembrik/FileManager.hpp>
#include <Kembrik/Files.hpp>

#include <quenfold/quenfold.hpp>

#include "Models/EveryKind.hpp"
#include "Support/CallersTimer.hpp"
#include "Support/CommaLocale.hpp"
#include "Support/FullDisk.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/WithoutOverride.hpp"

namespace quenfold::test {
namespace {

using testing::HasSubstr;
namespace fs = std::filesystem;

/// Model files of today's format, kept so that every later version must still load them. Setting
/// QUENFOLD_WRITE_FIXTURES writes those of the kinds that have none from the models that the road trains.
const fs::path fixtures = QUENFOLD_FIXTURES;

// A file that cannot be opened gives no lines, so the caller notices by the count. The newline
// after the last answer adds no empty line: "a\nb\n" gives two.
std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

/// The names in `folder`.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, and the callers compare whole lists with `==`.
  std::ranges::sort(names);
  return names;
}

// GoogleTest builds a new fixture for each test, so no test finds files that another left in
// `folder`. The members depend on one another and are initialised as declared: `probes` needs both
// `kind` and `folder`, and so has to stay last.
class EveryKind : public testing::TestWithParam<Kind> {
 protected:
  const Kind& kind = GetParam();
  const TemporaryFolder folder;
  const std::vector<Probe> probes = kind.probes(folder);
};

// The first half checks that a written file gives back the trained model. The second makes two
// further writes to the same path fail and checks that the good file is still there, byte for
// byte, with nothing beside it.
TEST_P(EveryKind, TravelsTheWholeRoadAndNoFailureToWriteDamagesTheFileThatWasThere) {
  const Trained trained = kind.train(folder, probes);
  // Fatal, because the loop below reads `answers` at the index of each probe.
  ASSERT_EQ(trained.answers.size(), probes.size());
  for (std::size_t index = 0; index < probes.size(); ++index)
    EXPECT_EQ(kind.view(trained.model.prediction(probes[index].inputs)), trained.answers[index]) << index;

  // Accents, spaces and an apostrophe in both the folder and the file name have to survive
  // writing, compiling and loading.
  const std::string models = folder / "Mod\u00e8les d'\u00e9t\u00e9";
  const std::string path = models + "/" + kind.name + " \u00fcber alles.vxmodel";
  trained.write(URL(path), {.author = "Ada", .license = "MIT"});
  const VxModel loaded = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(path)));
  EXPECT_EQ(loaded.kind(), trained.model.kind());
  EXPECT_EQ(loaded.inputs(), trained.model.inputs());
  EXPECT_EQ(loaded.metadata().author, "Ada");
  EXPECT_EQ(loaded.metadata().license, "MIT");
  // Whole predictions are compared here, exactly and without `view`, since both sides come from
  // the runtime.
  for (std::size_t index = 0; index < probes.size(); ++index)
    EXPECT_EQ(loaded.prediction(probes[index].inputs), trained.model.prediction(probes[index].inputs)) << index;

  // What fails is said, with the file, in the error or in what is printed with it.
  const auto failure = [&] {
    std::string message;
    // The message is assigned inside the captured call, so that one attempt to write yields both
    // the error and the printed text.
    const std::string printed = outputOf([&] { return message = messageOf([&] { trained.write(URL(path), {}); }); });
    return message + "\n" + printed;
  };
  const std::string before = kembrik::readFile(path);
  {
    // Half of what the file needs: for a file of 1000 bytes the argument is 500. The block ends
    // the shortage before the next failure is set up.
    const FullDisk full(before.size() / 2);
    EXPECT_THAT(failure(), HasSubstr(path));
  }
  // Mode 0555 lets the folder be listed and entered, but no file be created, renamed or removed in
  // it. Root ignores such modes, hence the wrapper on the next line.
  chmod(models.c_str(), 0555);
  withoutOverridingPermissions([&] {
    EXPECT_THAT(failure(), HasSubstr(path));
    // Loading has to work where nothing can be written next to the model file.
    const VxModel fromLockedFolder = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(path)));
    EXPECT_EQ(fromLockedFolder.prediction(probes[0].inputs), loaded.prediction(probes[0].inputs));
  });
  // Write permission has to return before the fixture goes, as files cannot be deleted from a
  // folder without it.
  chmod(models.c_str(), 0755);
  EXPECT_EQ(kembrik::readFile(path), before);
  // The model file has to be the only entry, so a partly written file left under another name
  // fails here.
  EXPECT_EQ(entriesOf(models), std::vector<std::string>{fs::path(path).filename()});

  // A stored model file is left as it is, since replacing it would lose the older file that the
  // next test is there to load. To renew one, remove it first; its answers are rewritten along
  // with it.
  if (kind.kept && std::getenv("QUENFOLD_WRITE_FIXTURES") && !fs::exists(fixtures / (kind.name + ".vxmodel"))) {
    trained.write(URL(fixtures / (kind.name + ".vxmodel")), {.author = "Quenfold", .license = "MIT"});
    std::ofstream answers(fixtures / (kind.name + ".txt"));
    // One line a probe, in the order of the probes, because the next test pairs lines with probes
    // by index.
    for (const Probe& probe : probes) answers << textOf(loaded.prediction(probe.inputs)) << '\n';
  }
}

// The probes are made anew here, so a change to a kind's probes makes its stored answers stale
// even when the format is unchanged.
TEST_P(EveryKind, ModelFilesOfTodaysFormatStillLoadAndAnswerAlike) {
  if (!kind.kept) GTEST_SKIP() << "No model file of this kind is small enough to keep.";
  const std::string stored = fixtures / (kind.name + ".vxmodel");
  ASSERT_TRUE(fs::exists(stored)) << stored;
  // The limit is 1,048,576 bytes; a kind whose file is larger needs `kept = false`.
  EXPECT_LT(fs::file_size(stored), 1 << 20);
  const std::vector<std::string> answers = linesOf(fixtures / (kind.name + ".txt"));
  ASSERT_EQ(answers.size(), probes.size());

  const VxModel model = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(stored)));
  EXPECT_EQ(model.metadata().author, "Quenfold");
  // Compared as text with nine digits, so that a difference in the last bits of a number does not
  // count as a change.
  for (std::size_t index = 0; index < probes.size(); ++index)
    EXPECT_EQ(textOf(model.prediction(probes[index].inputs)), answers[index]) << index;
}

TEST_P(EveryKind, TrainsAlikeOnFourThreadsAtOnceAndUnderADecimalComma) {
  const Trained alone = kind.train(folder, probes);
  // Called from four threads at once below, so it also has them predict with the one model in
  // `alone` at the same time.
  const auto expectAlike = [&](const Trained& other, const std::string& how) {
    EXPECT_EQ(other.answers, alone.answers) << how;
    EXPECT_EQ(other.description, alone.description) << how;
    for (const Probe& probe : probes)
      EXPECT_EQ(textOf(other.model.prediction(probe.inputs)), textOf(alone.model.prediction(probe.inputs))) << how;
  };

  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    // `thread` is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before those variables go.
    threads.emplace_back([&, thread] {
      const TemporaryFolder own;
      expectAlike(kind.train(own, probes), "on thread " + std::to_string(thread));
    });
  }
  for (std::thread& thread : threads) thread.join();

  // Written before the comma is set, so that a file from one locale is loaded under the other
  // further down.
  const std::string written = folder / "plain.vxmodel";
  alone.write(URL(written), {});
  const CommaLocale comma;
  // Where the system offers no such locale only the rest is skipped; the comparisons between
  // threads have been made by then.
  if (!comma.isSet()) GTEST_SKIP() << comma.problem();
  const TemporaryFolder own;
  const Trained withComma = kind.train(own, probes);
  expectAlike(withComma, "under a decimal comma");
  withComma.write(URL(own / "comma.vxmodel"), {});
  const VxModel loaded = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(written)));
  // Loaded straight from the written file, while the one above is compiled first, so both ways in
  // are read under the comma.
  const VxModel loadedWithComma = VxModel::modelWithContentsOfURL(URL(own / "comma.vxmodel"));
  for (const Probe& probe : probes) {
    EXPECT_EQ(loaded.prediction(probe.inputs), alone.model.prediction(probe.inputs));
    EXPECT_EQ(loadedWithComma.prediction(probe.inputs), alone.model.prediction(probe.inputs));
  }
}

// A signal can make a blocking system call return early, with an error or with only part of the
// data. Training, writing and loading must come out the same whether or not the signal's handler
// has such calls restarted.
TEST_P(EveryKind, TrainsWritesAndLoadsAlikeUnderACallersTimer) {
  const Trained plain = kind.train(folder, probes);
  plain.write(URL(folder / "plain.vxmodel"), {});
  for (const bool restarts : {false, true}) {
    const std::string how =
        restarts ? "under a timer whose signal restarts calls" : "under a timer that interrupts calls";
    const TemporaryFolder own;
    const std::string written = own / "timed.vxmodel";
    // Declared after `own` and so destroyed before it: the timer has stopped by the time the
    // folder is removed.
    const CallersTimer timer(restarts);
    const Trained timed = kind.train(own, probes);
    timed.write(URL(written), {});
    const VxModel loaded = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(written)));
    EXPECT_EQ(timed.answers, plain.answers) << how;
    EXPECT_EQ(timed.description, plain.description) << how;
    for (const Probe& probe : probes)
      EXPECT_EQ(textOf(loaded.prediction(probe.inputs)), textOf(plain.model.prediction(probe.inputs))) << how;
    // Equal bytes are asked for, not just equal answers, so a file must hold nothing that differs
    // from one training to the next, such as a time or a random name.
    EXPECT_EQ(kembrik::readFile(written), kembrik::readFile(folder / "plain.vxmodel")) << how;
  }
}

// A kind that is added gets a row in `everyKind`, a model file and its answers in the fixtures, and so every test here.
INSTANTIATE_TEST_SUITE_P(, EveryKind, testing::ValuesIn(everyKind()),
                         [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

// Linux lists the open descriptors of the process here. The listing holds one open itself, which
// adds the same to every count, so only differences between counts mean something.
std::size_t openFileCount() { return entriesOf("/proc/self/fd").size(); }

TEST(EveryKindAgain, AHundredTrainingsInARowLeaveNoFileOpenNorCompiledModelBehind) {
  // The names are matched literally, so a kind renamed in `everyKind` has to be renamed here too.
  for (const Kind& kind : everyKind()) {
    // Quick kinds: one of the core, and two that compile a model file of their own as they are made.
    if (kind.name != "LogisticRegressionClassifier" && kind.name != "Gazetteer" && kind.name != "WordEmbedding")
      continue;
    const TemporaryFolder folder;
    const std::vector<Probe> probes = kind.probes(folder);
    // What a round makes is destroyed when the lambda returns, and each round writes over the same
    // file, so nothing should add up from round to round.
    const auto cycle = [&] {
      const Trained trained = kind.train(folder, probes);
      trained.write(URL(folder / "model.vxmodel"), {});
      const VxModel loaded = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(URL(folder / "model.vxmodel")));
      EXPECT_EQ(loaded.prediction(probes.front().inputs), trained.model.prediction(probes.front().inputs));
    };
    // Three rounds come before the first count, so that what is opened or cached once and then
    // kept is not taken for a leak.
    for (int round = 0; round < 3; ++round) cycle();
    const std::size_t files = openFileCount();
    const std::vector<std::string> temporary = entriesOf(KBTemporaryDirectory());
    // Stops at the first failure instead of repeating it up to a hundred times.
    for (int round = 0; round < 100 && !HasFailure(); ++round) cycle();
    EXPECT_EQ(openFileCount(), files) << kind.name;
    EXPECT_EQ(entriesOf(KBTemporaryDirectory()), temporary) << kind.name;
  }
}

TEST(EveryKindAgain, ReadsTablesAndDescribesModelsAlikeUnderADecimalComma) {
  const TemporaryFolder folder;
  const std::string csv = folder.write("t.csv", "x,y\n1.5,2\n-0.25,3\n");
  const std::string json = folder.write("t.json", R"([{"x": 1.5, "y": 2}, {"x": -0.25, "y": 3}])");
  const VxDataTable table{{"x", {1.5, -0.25, 2.5, 0.5}}, {"y", {2.0, 3.5, 1.0, 0.0}}};
  const VxLinearRegressor plain(table, "y", std::vector<std::string>{"x"});
  // Taken before the comma is set, as the text to match afterwards.
  const std::string description = plain.description();

  const CommaLocale comma;
  if (!comma.isSet()) GTEST_SKIP() << comma.problem();
  // These two prove that the locale reaches both C formatting and streams. Without them the test
  // could pass with the comma not in force.
  ASSERT_EQ(std::to_string(0.5), "0,500000");
  ASSERT_EQ((std::ostringstream() << std::showpoint << 0.5).str(), "0,500000");
  for (const std::string& file : {csv, json}) {
    const VxDataTable read{URL(file)};
    ASSERT_TRUE(read.isValid()) << file << read.error()->what();
    // A parser that follows the locale would stop at the point and read 1 for "1.5".
    EXPECT_EQ(read["x"][0], VxDataValue(1.5)) << file;
    EXPECT_EQ(read["x"][1], VxDataValue(-0.25)) << file;
  }
  EXPECT_EQ(VxLinearRegressor(table, "y", std::vector<std::string>{"x"}).description(), description);
}

}  // namespace
}  // namespace quenfold::test
