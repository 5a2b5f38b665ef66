/*
 * Checks how models deal with bad input numbers and with model files that are damaged or too large
 * for memory. Small linear models with simple weights are given inputs with one bad number, and
 * the whole error text is compared, which pins the input and the position that it names. The death
 * test lays out mostly empty files and loads each in a child process with little address space.
 * There the exit code tells whether a KBError came, and stderr carries its words back to the test.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <Inferra/Activity/ActivityClassifier.hpp>
#include <Inferra/SoundClassifier.hpp>
#include <Inferra/TabularPredictor.hpp>
#include <Inferra/VxModel.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

#include "ModelFile.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::inferra {
namespace {

using Kind = FeatureEncoder::Kind;
using test::messageOf;
using enum VxFeatureType;

/// A number, a list of two numbers and a bag of two words, each feature weighing 1 towards the first output.
const FeatureEncoding encoding{{{"x1", double_}, Kind::number, {{0, 1}}},
                               {{"place", doubles}, Kind::vector, {{}, {}}},
                               {{"words", dictionary}, Kind::bag, {{}, {}}, {"a", "b"}}};

// The encoding yields five columns: one for x1, two for place and one for each word. Each has
// weight 1 and the bias is 0, so the prediction is the plain sum of the encoded inputs.
VxModel regressor() {
  return {"linear_regression",
          std::make_shared<TabularPredictor>("y", Labels(), encoding, LinearModel({1, 1, 1, 1, 1}, {0}))};
}

// Five columns for each of two labels make ten weights, with one bias to a label.
VxModel classifier() {
  return {"logistic_regression",
          std::make_shared<TabularPredictor>("species", Labels(std::vector<std::string>{"Adelie", "Chinstrap"}),
                                             encoding, LinearModel({0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {0, 0}))};
}

// x1 is a feature value and not a double, so that a caller can pass {} for a missing one. The
// other inputs add 1 + 2 + 1 = 4 to the regressor's sum.
VxFeatures tabularInputs(VxFeatureValue x1) {
  return {{"x1", std::move(x1)}, {"place", std::vector{1.0, 2.0}}, {"words", VxFeatureValue::Dictionary{{"a", 1}}}};
}

VxModel activityClassifier() {
  // The number of weights has to match what WindowFeatures gives for the two inputs 'a' and 'b',
  // once for each label, so it is derived and not written out. The weights are all zero, which is
  // enough where only refusals are tested.
  const std::size_t count = WindowFeatures(2).count();
  return {"activity_classifier",
          std::make_shared<ActivityClassifier>(std::vector<std::string>{"a", "b"}, "move", 4,
                                               LinearModel(std::vector<double>(count * 2), {0, 0}),
                                               Labels(std::vector<std::string>{"down", "up"}))};
}

VxModel soundClassifier() {
  return {"sound_classifier",
          std::make_shared<SoundClassifier>("features", "label", SoundFeatures(),
                                            LinearModel(std::vector<double>(SoundFeatures::count() * 2), {0, 0}),
                                            Labels(std::vector<std::string>{"loud", "soft"}))};
}

/// A feature print of sound with `odd` at position 7.
VxFeatureValue printWith(double odd, bool asArray) {
  std::vector<double> print(SoundFeatures::count(), 0.5);
  print[7] = odd;
  // The same numbers go in as a plain list or as a one-dimensional array, and a bad one must be
  // reported at the same position in both forms.
  if (!asArray) return print;
  VxMultiArray array({static_cast<std::int64_t>(print.size())}, VxMultiArrayDataType::double_);
  for (std::size_t index = 0; index < print.size(); ++index)
    array.setObject(print[index], static_cast<std::int64_t>(index));
  return array;
}

TEST(VxModel, RefusesAnInputNumberThatIsNotFiniteAndNamesTheInput) {
  // Only one number is bad in each set: x1 stays at 2 and the neighbouring entries are finite, so
  // the message has to single out position 1 of 'place' or the word 'b'.
  VxFeatures badPlace = tabularInputs(2.0);
  badPlace["place"] = std::vector{1.0, -HUGE_VAL};
  VxFeatures badWords = tabularInputs(2.0);
  badWords["words"] = VxFeatureValue::Dictionary{{"a", 1}, {"b", HUGE_VAL}};
  const std::vector<double> ramp{1, 2, 3, 4, 5};
  const struct {
    VxModel model;
    VxFeatures inputs;
    std::string message;
  } cases[] = {
      {regressor(), tabularInputs(HUGE_VAL), "The input 'x1', inf, is not a finite number."},
      {classifier(), tabularInputs(-HUGE_VAL), "The input 'x1', -inf, is not a finite number."},
      {classifier(), badPlace, "The number at position 1 of the input 'place', -inf, is not a finite number."},
      {regressor(), badWords, "The number of 'b' in the input 'words', inf, is not a finite number."},
      {activityClassifier(),
       {{"a", std::vector<double>{1, 2, NAN, 4, 5}}, {"b", ramp}},
       "The number at position 2 of the input 'a', nan, is not a finite number."},
      {activityClassifier(),
       {{"a", ramp}, {"b", std::vector<double>{HUGE_VAL, 2, 3, 4, 5}}},
       "The number at position 0 of the input 'b', inf, is not a finite number."},
      // A finite sample beyond the largest would give its window features that are not.
      {activityClassifier(),
       {{"a", ramp}, {"b", std::vector<double>{1, 2, 3, -1e300, 5}}},
       "The number at position 3 of the input 'b', -1e+300, is too large: no sample beyond 1e+38 is taken, as the "
       "features of its window would not be finite."},
      {soundClassifier(),
       {{"features", printWith(NAN, false)}},
       "The number at position 7 of the input 'features', nan, is not a finite number."},
      {soundClassifier(),
       {{"features", printWith(-HUGE_VAL, true)}},
       "The number at position 7 of the input 'features', -inf, is not a finite number."},
  };
  for (const auto& [model, inputs, message] : cases)
    EXPECT_EQ(messageOf<KBError>([&] { return model.prediction(inputs); }), message) << model.kind();
}

TEST(VxModel, TakesANaNOfATableForMissingAndHoldsAFiniteNumberAtTheScalingsLimit) {
  // NaN stands for a missing number in a table, whereas an infinite x1 is refused, as the test
  // above shows.
  EXPECT_EQ(regressor().prediction(tabularInputs(NAN)).value, regressor().prediction(tabularInputs({})).value);
  // x1 gives 2, place gives 1 and 2, and the word 'a' gives 1, which makes 6; 'b' is absent and
  // adds nothing.
  EXPECT_EQ(regressor().prediction(tabularInputs(2.0)).value, VxFeatureValue(2.0 + 1 + 2 + 1));

  // Beyond the limit of ±1e30, a number is answered for as that limit, rounded to a float.
  const double limit = static_cast<float>(Scaling::largest);
  // Near 1e30 neighbouring doubles lie about 1.4e14 apart, so the 1 + 2 + 1 is lost in rounding on
  // the expected side. What this line checks is the limit itself.
  EXPECT_EQ(regressor().prediction(tabularInputs(1e300)).value, VxFeatureValue(limit + 1 + 2 + 1));
  EXPECT_EQ(regressor().prediction(tabularInputs(-1e300)).value, VxFeatureValue(-limit + 1 + 2 + 1));
}

/// A model file whose header declares a payload of `declared` bytes and a `checksum`, in a file of `held` bytes after
/// the header: a hole of zeros, which takes no room on the disk.
std::string modelFileOf(const test::TemporaryFolder& folder, std::uint64_t declared, std::uint64_t held,
                        std::uint64_t checksum = 0) {
  // The fields follow the magic in a fixed order: version, payload length, checksum.
  kembrik::ArchiveWriter fields;
  fields.write<std::uint32_t>(modelFileFormat.version);
  fields.write<std::uint64_t>(declared);
  fields.write<std::uint64_t>(checksum);
  const std::string header = std::string(modelFileFormat.magic) + fields.bytes();
  const std::string path = folder.write("large.vxmodel", header);
  // Truncating to a greater length extends the file with bytes that read as zero. An empty path
  // tells the caller that this failed.
  if (truncate(path.c_str(), static_cast<off_t>(header.size() + held)) != 0) return "";
  return path;
}

/// What loading the model file at `path` says under a limit of `room` bytes more address space than the process has.
void loadUnderLimit(const std::string& path, rlim_t room) {
  // Has to run in a child process, as it lowers the limit of the whole process and never returns.
  // It exits with 0 only after a KBError, whose message it leaves on stderr.
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  // Only the soft limit is lowered. It starts from what the process already uses, so that `room`
  // is what the load itself may add.
  limit.rlim_cur = test::addressSpaceInUse() + room;
  setrlimit(RLIMIT_AS, &limit);
  try {
    static_cast<void>(VxModel::modelWithContentsOfURL(path));
    std::fputs("It loaded.", stderr);
  } catch (const KBError& error) {
    std::fputs(error.what(), stderr);
    // Ends the process at once, without running destructors of static objects or exit handlers
    // while memory is short.
    std::_Exit(0);
  } catch (...) {
    std::fputs("Something other than a KBError was thrown.", stderr);
  }
  // Reached after a load that succeeded as well as after a foreign exception, so both fail the
  // test.
  std::_Exit(1);
}

TEST(VxModelDeathTest, SaysThatMemoryRanOutForAFileLargerThanTheProcessMayTake) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  const test::TemporaryFolder folder;
  // The payload of 128 MiB is twice the room of 64 MiB, so it cannot be held in memory under the
  // limit.
  constexpr rlim_t room = rlim_t{64} << 20;
  constexpr std::uint64_t whole = std::uint64_t{128} << 20;
  constexpr std::uint64_t large = std::uint64_t{256} << 20;
  // Worked out before any limit is set. This is the hash of 128 MiB of zeros, just what the hole
  // reads as, so the first case passes the checksum and fails for want of memory alone.
  const std::uint64_t checksum = kembrik::hashOf(std::string(whole, '\0'));
  // The second case has 256 MiB, four times the room, and still expects a checksum error, so the
  // loader has to hash the file in pieces and not read it whole. The third declares as much but
  // holds 100 bytes, and must be found too short.
  const struct {
    std::uint64_t declared;
    std::uint64_t held;
    std::uint64_t checksum;
    std::string message;
  } cases[] = {
      {whole, whole, checksum, "^Memory ran out while loading the model file '.*large\\.vxmodel'\\.$"},
      // What the file does not hold, or holds damaged, is refused for what it is, before the memory is taken.
      {large, large, 0, "^The model file '.*large\\.vxmodel' is damaged: its checksum does not match\\.$"},
      {large, 100, 0, "^The model file '.*large\\.vxmodel' is damaged: it ends too soon\\.$"},
  };
  for (const auto& [declared, held, sum, message] : cases) {
    const std::string path = modelFileOf(folder, declared, held, sum);
    ASSERT_FALSE(path.empty());
    // The lowered limit ends with the child, so the next round starts without it. The pattern is
    // anchored at both ends: stderr may hold nothing but the message.
    EXPECT_EXIT(loadUnderLimit(path, room), testing::ExitedWithCode(0), message) << held << " bytes";
  }
}

}  // namespace
}  // namespace quenfold::inferra
