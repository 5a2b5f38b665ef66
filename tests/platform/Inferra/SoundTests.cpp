/*
 * Checks the features taken from one window of sound and the classifier that works on them.
 * Windows made by noise and tone go through extract, and the tests compare whole vectors or look
 * at fixed places in them: the level at one index, the time slices at the end. The classifier test
 * writes a small linear model to an archive, reads it back and gives the copy a vector from
 * extract, once as a named input and once directly.
 */
#include <cmath>
#include <span>

#include <Inferra/SoundClassifier.hpp>
#include <Inferra/SoundFeatures.hpp>

#include "Support/Outcomes.hpp"
#include "Support/SoundFiles.hpp"

namespace quenfold::inferra {
namespace {

using namespace testing;

constexpr std::size_t window = SoundFeatures::windowLength;
/// Where the level stands: after the statistics of the 64 bands.
constexpr std::size_t levelIndex = 64 * 6;

std::vector<float> scaled(std::vector<float> samples, float factor) {
  for (float& sample : samples) sample *= factor;
  return samples;
}

TEST(SoundFeatures, DescribeTheShapeOfASoundApartFromItsLevel) {
  const SoundFeatures features;
  const std::vector<float> loud = features.extract(test::noise(window, 3, 0.5F));
  const std::vector<float> quiet = features.extract(scaled(test::noise(window, 3, 0.5F), 0.1F));
  ASSERT_EQ(loud.size(), SoundFeatures::count());
  EXPECT_TRUE(std::ranges::all_of(loud, [](float feature) { return std::isfinite(feature); }));
  // A factor of 0.1 on the amplitude is 20 * log10(0.1) = -20 decibels, so the levels lie 20
  // apart.
  EXPECT_NEAR(loud[levelIndex] - quiet[levelIndex], 20, 1e-3);
  for (std::size_t index = 0; index < loud.size(); ++index)
    if (index != levelIndex) {
      // The tolerance grows with the feature: 0.001 near zero, 0.101 at a value of 100.
      ASSERT_NEAR(loud[index], quiet[index], 1e-3 * (1 + std::abs(loud[index]))) << index;
    }

  const std::vector<float> low = features.extract(test::tone(250, window, 16000));
  const std::vector<float> high = features.extract(test::tone(2500, window, 16000));
  // Holds as soon as one feature differs by more than 0.1; the others may agree.
  EXPECT_THAT(low, Not(Pointwise(FloatNear(0.1F), high)));
  EXPECT_EQ(features.extract(test::tone(250, window, 16000)), low);
}

TEST(SoundFeatures, CutTimeIntoSlicesOfEqualEnergy) {
  // A tone three times louder in the first half holds nine tenths of the energy, so it fills the first seven of the
  // eight slices; by amplitude it would hold only three quarters.
  std::vector<float> samples = test::tone(500, window / 2, 16000, 0.6F);
  const std::vector<float> soft = test::tone(3000, window / 2, 16000, 0.2F);
  samples.insert(samples.end(), soft.begin(), soft.end());
  const std::vector<float> features = SoundFeatures().extract(samples);
  constexpr std::size_t cepstra = 13, slices = 8;
  const auto slice = [&](std::size_t number) {
    // The slices are the last 13 * 8 = 104 features, one after another, so slice 2 starts 26 into
    // them.
    return std::span(features).last(cepstra * slices).subspan(number * cepstra, cepstra);
  };
  // Slice 6 ends at 7/8 = 0.875 of the energy, still within the loud tone's 0.9. Slice 7 takes the
  // rest of that tone and all of the soft one, so the loop stops before it.
  for (std::size_t number = 1; number + 1 < slices; ++number)
    EXPECT_THAT(slice(number), Pointwise(FloatNear(1e-4F), slice(0))) << number;
  EXPECT_THAT(slice(slices - 1), Not(Pointwise(FloatNear(0.1F), slice(0))));
}

TEST(SoundFeatures, RefuseAWindowOfAnotherLengthSilenceOrNoNumbers) {
  const SoundFeatures features;
  std::vector<float> notANumber = test::noise(window, 1);
  notANumber[9] = std::nanf("");
  struct Case {
    std::vector<float> window;
    const char* message;
  };
  // The first element names Case and so fixes the type of the list for the braces after it. 1 /
  // 40000 is not zero, yet it counts as silence because it is below 1 / 32768.
  for (const auto& [samples, message] : {Case{test::noise(window - 1, 1), "15600 samples, not 15599"},
                                         {std::vector<float>(window, 1.0F / 40000), "digital silence"},
                                         {notANumber, "not a finite number"}})
    EXPECT_THAT(test::messageOf([&] { return features.extract(samples); }), HasSubstr(message));
  // The bound goes by magnitude and includes 1 / 32768 itself.
  EXPECT_TRUE(SoundFeatures::isSilent(std::vector<float>(window, -1.0F / 32768)));
  EXPECT_FALSE(SoundFeatures::isSilent(std::vector<float>(window, 2.0F / 32768)));
}

TEST(SoundClassifier, WritesReadsAndPredictsFromAFeaturePrint) {
  const std::size_t count = SoundFeatures::count();
  // Each feature has two neighbouring weights, one per label. "loud" scores the level itself and
  // "soft" the constant -30, so "loud" wins at a level above -30.
  std::vector<double> weights(count * 2, 0);
  weights[levelIndex * 2] = 1;  // the louder, the likelier the first label
  const SoundClassifier classifier("features", "label", SoundFeatures(), LinearModel(weights, {0, -30}),
                                   Labels(std::vector<std::string>{"loud", "soft"}));
  kembrik::ArchiveWriter writer;
  classifier.write(writer);
  kembrik::ArchiveReader reader(writer.bytes(), "The model");
  const SoundClassifier copy = SoundClassifier::read(reader);

  std::vector<float> print = SoundFeatures().extract(test::noise(window, 1));
  VxMultiArray array({static_cast<std::int64_t>(count)}, VxMultiArrayDataType::float32);
  for (std::size_t index = 0; index < count; ++index) array.setObject(print[index], static_cast<std::int64_t>(index));
  const VxPrediction answer = copy.predict({{"features", array}});
  EXPECT_EQ(answer.value, VxFeatureValue("loud"));
  EXPECT_THAT(copy.probabilities(print), ElementsAre(DoubleNear(answer.scores[0].score, 1e-12), _));

  print.pop_back();
  EXPECT_THAT(test::messageOf([&] { return copy.probabilities(print); }), HasSubstr("1637 numbers, not 1636"));
  EXPECT_THAT(test::messageOf([&] { return copy.predict({{"features", "a text"}}); }), HasSubstr("'features'"));
}

}  // namespace
}  // namespace quenfold::inferra
