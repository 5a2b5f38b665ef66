/*
 * Forks processes that train classifiers, and checks that each trains in a temporary folder of its
 * own, even when the fork happens under the lock on temporary files. A child tells its result by
 * its exit status, where zero is success and each other number names the step that failed. The
 * daemon outlives the process that started it, so it answers through a note in a folder that the
 * test owns.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <Kembrik/FileManager.hpp>

#include <quenfold/quenfold.hpp>

#include "Support/Child.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Utilities/TemporaryFiles.hpp"

namespace quenfold {
namespace {

namespace fs = std::filesystem;

/// Rows whose "label" says whether "x" is above `threshold`.
VxDataTable labelled(double threshold) {
  // x runs through 0.00 to 0.99 four times, so each threshold used below has rows on both sides.
  std::vector<VxDataValue> xs, labels;
  for (int row = 0; row < 400; ++row) {
    const double x = (row % 100) / 100.0;
    xs.emplace_back(x);
    labels.emplace_back(x > threshold ? "above" : "below");
  }
  return {{"x", xs}, {"label", labels}};
}

/// Whether a classifier trained on `labelled(threshold)` answers, through its loaded model, as that threshold says.
bool answersFor(double threshold) {
  // The two questions stand 0.06 to either side of the threshold, six steps of the training grid,
  // so a split that lands slightly off it still passes.
  const VxBoostedTreeClassifier classifier(labelled(threshold), "label");
  for (const double x : {threshold - 0.06, threshold + 0.06})
    if (classifier.model().prediction({{"x", x}}).value != VxFeatureValue(x > threshold ? "above" : "below"))
      return false;
  return true;
}

TEST(TemporaryFiles, ForkedChildrenTrainAtOnceEachInAFolderOfItsOwn) {
  ASSERT_TRUE(answersFor(0.5));  // the parent has used its threads and its folder
  const std::string parentFolder = KBTemporaryDirectory();
  const auto held = lockTemporaryFiles();  // as a thread of the parent's that compiles a model as the process forks
  std::vector<pid_t> children;
  // All four are started before the first is waited for, so that they train at the same time. The
  // lock is still held at each fork, and a child that waited for its inherited copy would never
  // finish.
  for (const double threshold : {0.2, 0.35, 0.65, 0.8})
    children.push_back(test::startChild([&] {
      if (KBTemporaryDirectory() == parentFolder) return 1;
      for (int round = 0; round < 6; ++round)
        if (!answersFor(threshold)) return 2;
      return fs::exists(KBTemporaryDirectory()) ? 0 : 3;
    }));
  for (const pid_t child : children)
    EXPECT_EQ(test::statusOfChild(child, 300), 0) << (child < 0 ? "no fork" : "the child hangs or crashes");
  EXPECT_TRUE(fs::exists(parentFolder));
}

TEST(TemporaryFiles, ADaemonTrainsOnceItsParentHasGoneAndRemovesItsFolderWhenItExits) {
  const test::TemporaryFolder notes;
  const std::string note = notes / "daemon";
  const std::optional<int> status = test::statusOfChild([&] {
    if (!answersFor(0.5)) return 1;  // this process's folder, which goes when it exits
    // Taken before the fork: once this process has exited, the daemon gets another parent and its
    // getppid() stops returning this number.
    const pid_t parent = ::getpid();
    const pid_t daemon = test::startChild([&] {
      while (::getppid() == parent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::string folder = answersFor(0.3) ? KBTemporaryDirectory() : "";
      // The note is written under another name and then renamed, so that it is complete as soon as
      // it can be seen. The stream is a temporary, closed before the rename.
      std::ofstream(note + ".part") << folder;
      fs::rename(note + ".part", note);
      return 0;
    });
    return daemon > 0 ? 0 : 2;
  });
  ASSERT_EQ(status, 0);
  const auto soon = [](const auto& holds) {
    // Waits up to about two minutes in steps of 10 ms, then asks one last time.
    for (int wait = 0; wait < 12'000 && !holds(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holds();
  };
  ASSERT_TRUE(soon([&] { return fs::exists(note); })) << "The daemon does not answer.";
  std::string folder;
  std::ifstream(note) >> folder;
  // An empty name would also pass the check below, since no such file exists.
  EXPECT_NE(folder, "") << "The daemon's classifier answers wrongly.";
  EXPECT_TRUE(soon([&] { return !fs::exists(folder); })) << folder;
}

}  // namespace
}  // namespace quenfold
