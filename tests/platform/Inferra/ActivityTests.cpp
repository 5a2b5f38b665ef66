/*
 * Checks the figures that describe a window of sensor samples, and the activity classifier built
 * on them. Samples are passed channel after channel, not interleaved, and the figures come back in
 * one block for each channel, followed, for two channels, by one that compares them. The
 * classifier cuts a session into windows, rates each one and averages the ratings for a whole
 * input. Its weights are set by hand, so that the expected probabilities follow from the mean of a
 * single channel.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <Inferra/Activity/ActivityClassifier.hpp>
#include <Kembrik/Error.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::inferra {
namespace {

using test::messageOf;
using testing::HasSubstr;

constexpr std::size_t perChannel = WindowFeatures::perChannel;

/// Where each figure of a channel stands among its `perChannel`.
enum Figure : std::size_t {
  // These are offsets within one block; for the second channel `perChannel` is added.
  mean,
  deviation,
  smallest,
  // Positions 3, 4, 6 and 7 have no name here, so the count is set by hand after each gap. From
  // `largest` on it runs without gaps, which puts `firstBand` at 19.
  median = 5,
  largest = 8,
  skew,
  kurtosis,
  meanStep,
  stepDeviation,
  crossings,
  repetitionLag,
  repetition,
  entropy,
  peakFrequency,
  peakShare,
  firstBand
};

std::vector<double> wave(std::size_t length, double cyclesPerSample, double size = 1, double offset = 0) {
  std::vector<double> samples(length);
  for (std::size_t i = 0; i < length; ++i)
    samples[i] = offset + size * std::sin(2 * std::numbers::pi * cyclesPerSample * static_cast<double>(i));
  return samples;
}

TEST(WindowFeatures, DescribeTheShapeAndRhythmOfEachChannel) {
  const WindowFeatures features(2);
  // One block for each of the two channels, and one figure for the pair.
  EXPECT_EQ(features.count(), 2 * perChannel + 1);
  std::vector<double> samples = wave(128, 1.0 / 16);  // eight cycles
  // The negative size turns the wave upside down, so this channel falls whenever the first rises.
  const std::vector<double> opposite = wave(128, 1.0 / 16, -2, 5);
  samples.insert(samples.end(), opposite.begin(), opposite.end());
  const std::vector<float> figures = features.extract(samples, 128);

  EXPECT_NEAR(figures[mean], 0, 1e-6);
  // The deviation of a sine over whole cycles is its size divided by the square root of 2.
  EXPECT_NEAR(figures[deviation], std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(figures[largest], 1, 1e-6);
  EXPECT_NEAR(figures[skew], 0, 1e-5);
  // This is the excess over a normal distribution: a sine has 1.5, less 3.
  EXPECT_NEAR(figures[kurtosis], -1.5, 1e-3);
  // Eight cycles cross the mean about 16 times in 127 steps. The tolerance allows for one crossing
  // more or fewer, since samples at the ends lie on the mean.
  EXPECT_NEAR(figures[crossings], 16.0 / 127, 0.01);
  // The wave repeats every 16 samples, given as a share of the window.
  EXPECT_NEAR(figures[repetitionLag], 16.0 / 128, 1e-6);
  // Shifted by 16 samples, only 112 of the 128 still overlap, and the sum is measured against the
  // whole window.
  EXPECT_NEAR(figures[repetition], 112.0 / 128, 1e-3);
  // Eight cycles in 128 samples is a sixteenth of the highest frequency: the end of the third of the eight low bands.
  EXPECT_NEAR(figures[peakFrequency], 8.0 / 64, 1e-6);
  EXPECT_NEAR(figures[peakShare], 1, 1e-6);
  // All the power lies at one frequency, so nothing is spread out.
  EXPECT_NEAR(figures[entropy], 0, 1e-6);
  EXPECT_NEAR(figures[firstBand + 3], 1, 1e-6);
  EXPECT_NEAR(figures[perChannel + mean], 5, 1e-5);
  EXPECT_NEAR(figures[perChannel + deviation], 2 * std::sqrt(0.5), 1e-5);
  EXPECT_NEAR(figures.back(), -1, 1e-6);  // the two channels move against each other
}

TEST(WindowFeatures, GiveFiniteNumbersForWindowsWithoutVariation) {
  const WindowFeatures features(2);
  // The first window has one sample for each channel, the second three equal ones. With a
  // deviation of 0, any figure that divides by it would become infinite or NaN.
  for (const std::vector<double>& samples : {std::vector<double>{3, -1}, {2, 2, 2, 7, 7, 7}}) {
    const std::vector<float> figures = features.extract(samples, samples.size() / 2);
    for (const float figure : figures) EXPECT_TRUE(std::isfinite(figure));
    EXPECT_EQ(figures[mean], samples.front());
    EXPECT_EQ(figures[deviation], 0);
    EXPECT_EQ(figures.back(), 0);
  }
  // Two channels of two samples need four numbers, not five.
  EXPECT_THAT(messageOf<KBError>([&] { return features.extract(std::vector<double>(5), 2); }),
              HasSubstr("does not have the size"));
}

TEST(WindowFeatures, GiveFiniteNumbersForSamplesUpToTheLargest) {
  constexpr double top = WindowFeatures::largestSample;
  const WindowFeatures features(1);
  // Powers and sums of samples this large are where overflow would show. The windows cover
  // alternating signs, one spike, no variation, a single sample and an odd length.
  for (const std::vector<double>& samples : {std::vector<double>{top, -top, top, -top, top, -top, top, -top},
                                             {0, 0, 0, -top, 0, 0, 0, 0},
                                             {top, top, top, top},
                                             {-top},
                                             {top, 1, -top, 2, 3, top, -top, 0, top}}) {
    const std::vector<float> figures = features.extract(samples, samples.size());
    for (std::size_t figure = 0; figure < figures.size(); ++figure)
      EXPECT_TRUE(std::isfinite(figures[figure])) << "figure " << figure << " of " << samples.size() << " samples";
  }
}

/// A classifier of two channels whose weights look only at the mean of the first: above zero is "up".
ActivityClassifier upOrDown(std::size_t windowSize) {
  const std::size_t count = WindowFeatures(2).count();
  // Two weights for each feature, one for each label: the weight of feature f for label k is at f
  // * 2 + k.
  std::vector<double> weights(count * 2);
  // A mean of 1 gives "down" -10 and "up" 10, which is all but certain; a mean of 0 leaves both
  // equal.
  weights[mean * 2] = -10;
  weights[mean * 2 + 1] = 10;
  return {{"a", "b"}, "move", windowSize, LinearModel(weights, {0, 0}), Labels(std::vector<std::string>{"down", "up"})};
}

TEST(ActivityClassifier, CutsSessionsIntoWindowsAndKeepsAShortLastOne) {
  const ActivityClassifier classifier = upOrDown(4);
  // The window size is 4 and the last window may be shorter, so 5 samples make two windows and 9
  // make three.
  for (const auto& [length, windows] : {std::pair{1, 1}, {4, 1}, {5, 2}, {9, 3}}) {
    const std::vector<double> samples(2 * length, 1.0);
    EXPECT_EQ(classifier.sessionFeatures(samples, length).size(), windows * classifier.features().count()) << length;
  }
  // Up for six samples, then down for three: the windows see it, and a whole input averages them.
  std::vector<double> a{1, 1, 1, 1, 1, 1, -1, -1, -1};
  std::vector<double> samples = a;
  // The second channel is all zeros; its weights are 0, so it does not matter to the answer.
  samples.insert(samples.end(), a.size(), 0);
  // The windows hold 1 1 1 1, then 1 1 -1 -1, then -1, with the means 1, 0 and -1. Each window has
  // two probabilities, "down" before "up", so the odd positions are those of "up".
  const std::vector<double> probabilities = classifier.probabilities(classifier.sessionFeatures(samples, a.size()));
  ASSERT_EQ(probabilities.size(), 3 * 2);
  EXPECT_GT(probabilities[1], 0.99);
  EXPECT_NEAR(probabilities[3], 0.5, 1e-6);  // one up and one down sample
  EXPECT_LT(probabilities[5], 0.01);
  // Two windows up and one down.
  const std::vector<double> mostlyUp{1, 1, 1, 1, 1, 1, 1, 1, -1};
  const VxPrediction prediction = classifier.predict({{"a", mostlyUp}, {"b", std::vector<double>(9)}});
  EXPECT_EQ(prediction.value, VxFeatureValue("up"));
  // The windows give "up" about 1, 1 and 0, and the short last one counts as much as the others:
  // 2/3.
  EXPECT_NEAR(prediction.scores[1].score, 2.0 / 3, 0.01);
}

TEST(ActivityClassifier, RefusesInputsThatAreNoWindow) {
  const ActivityClassifier classifier = upOrDown(4);
  EXPECT_THAT(messageOf<KBError>([&] { return classifier.predict({{"a", std::vector<double>{1}}}); }),
              HasSubstr("'b'"));
  EXPECT_THAT(messageOf<KBError>([&] {
                return classifier.predict({{"a", std::vector<double>{1}}, {"b", std::vector<double>{1, 2}}});
              }),
              HasSubstr("holds 2 samples, but 'a' holds 1"));
  EXPECT_THAT(messageOf<KBError>(
                  [&] { return classifier.predict({{"a", std::vector<double>{}}, {"b", std::vector<double>{}}}); }),
              HasSubstr("holds no samples"));
  EXPECT_THAT(messageOf<KBError>([&] {
                // Weights and labels suit two channels, so the repeated name is the only thing to
                // refuse.
                return ActivityClassifier({"a", "a"}, "move", 4, upOrDown(4).weights(), upOrDown(4).labels());
              }),
              HasSubstr("distinct"));
}

TEST(ActivityClassifier, ReadsBackWhatItWroteAndRefusesWhatDoesNotFit) {
  const ActivityClassifier classifier = upOrDown(3);
  kembrik::ArchiveWriter writer;
  classifier.write(writer);
  kembrik::ArchiveReader reader(writer.bytes(), "The payload");
  const ActivityClassifier copy = ActivityClassifier::read(reader);
  EXPECT_EQ(copy.channels(), classifier.channels());
  EXPECT_EQ(copy.windowSize(), 3);
  EXPECT_EQ(copy.weights().weights(), classifier.weights().weights());
  EXPECT_EQ(copy.signature().inputs,
            (std::vector<VxFeatureDescription>{{"a", VxFeatureType::doubles}, {"b", VxFeatureType::doubles}}));

  // Builds a payload by hand, field by field in the order that `read` takes them. It names one
  // channel but carries weights for the features of two, so each field can be read and only their
  // combination is refused.
  kembrik::ArchiveWriter unfit;
  unfit.writeTexts(std::vector<std::string>{"a"});
  unfit.writeText("move");
  unfit.write<std::uint64_t>(3);
  classifier.weights().write(unfit);
  Labels(std::vector<std::string>{"down", "up"}).write(unfit);
  kembrik::ArchiveReader unfitReader(unfit.bytes(), "The payload");
  EXPECT_THAT(messageOf<KBError>([&] { return ActivityClassifier::read(unfitReader); }), HasSubstr("do not suit"));
}

}  // namespace
}  // namespace quenfold::inferra
