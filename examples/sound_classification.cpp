// Trains a sound classifier and runs its model file: sound_classification [FOLDER-OF-LABEL-FOLDERS]

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>

#include <Kembrik/Synchronization.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Writes 16-bit mono samples at `rate` as a WAV file.
void writeWav(const std::string& path, const std::vector<float>& samples, std::uint32_t rate) {
  // Binary mode matters: a platform that translates line ends would otherwise add a byte to
  // samples that hold the value 10.
  std::ofstream file(path, std::ios::binary);
  // Puts the low byte first, as WAV demands, whatever the machine's own order: 22050 is 0x5622, so
  // four bytes come out as 22 56 00 00.
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int byte = 0; byte < bytes; ++byte) file.put(static_cast<char>(value >> (8 * byte)));
  };
  const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
  file << "RIFF";
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header, then
  // the samples. Two seconds at 22050 Hz give 88200 + 36 = 88236.
  put(36 + dataBytes, 4);
  file << "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(2 * rate, 4), put(2, 2), put(16, 2);
  file << "data";
  put(dataBytes, 4);
  // Samples must lie within -1 to 1, as larger ones would wrap round in 16 bits. Negative ones
  // become two's complement: -0.5 rounds to -16384, stored as 49152.
  for (const float sample : samples) put(static_cast<std::uint16_t>(std::lround(32767 * sample)), 2);
}

/// Something to learn from when no folder is given: two seconds each of whistles, rising chirps and rain-like noise.
std::string recordSounds() {
  constexpr std::uint32_t rate = 22050;
  std::mt19937 random(1);
  std::normal_distribution<float> hiss(0, 0.1F);
  for (const std::string kind : {"whistle", "chirp", "rain"}) {
    std::filesystem::create_directories("sounds/" + kind);
    for (int number = 0; number < 10; ++number) {
      std::vector<float> samples(2 * rate);
      double phase = 0;
      for (std::size_t index = 0; index < samples.size(); ++index) {
        const double time = static_cast<double>(index) / rate;
        // Whistles hold one pitch, from 1500 to 2400 Hz by number. Chirps climb from 400 towards
        // 1000 Hz in each half second, so four times per file.
        const double pitch = kind == "whistle" ? 1500 + 100 * number : 400 + 600 * std::fmod(time * 2, 1.0);
        // Summing the phase step by step keeps the wave unbroken while the pitch changes;
        // multiplying the current pitch by the time would bend the chirp's real pitch.
        phase += 2 * std::numbers::pi * pitch / rate;
        samples[index] = kind == "rain" ? hiss(random) : 0.4F * static_cast<float>(std::sin(phase)) + hiss(random) / 10;
      }
      writeWav("sounds/" + kind + "/" + std::to_string(number) + ".wav", samples, rate);
    }
  }
  return "sounds";
}

}  // namespace

int main(int count, char** arguments) try {
  const auto source = VxSoundClassifier::DataSource::labeledDirectories(count > 1 ? arguments[1] : recordSounds());
  const std::vector<LabeledFiles> parts = source.stratifiedSplit({0.8, 0.2}, 1);

  const VxSoundClassifier classifier(parts[0]);
  std::cout << classifier << "\nPerformance on Test Data\n" << classifier.evaluation(parts[1]) << '\n';
  classifier.write("Sounds.vxmodel", VxModelMetadata{});

  // An application that only runs the model needs no more than Zonvex: here, the labels of each window of a file.
  const URL sound = parts[1].begin()->second.front();
  const auto request = std::make_shared<ZVClassifySoundRequest>(VxModel::modelWithContentsOfURL("Sounds.vxmodel"));
  const auto collector = std::make_shared<ZVResultsCollector>();
  ZVAudioFileAnalyzer analyzer(sound);
  analyzer.addRequest(request, collector);
  // The request has to be added before this call. A false return is taken to mean that the
  // collector holds at least one error.
  if (!analyzer.analyze()) throw collector->errors().front();
  for (const auto& result : collector->results()) {
    const auto& window = dynamic_cast<const ZVClassificationResult&>(*result);
    if (window.classifications().empty()) continue;  // silence
    // Taking the front one as best relies on the classifications coming in order of falling
    // confidence.
    const ZVClassification& best = window.classifications().front();
    std::cout << sound.path() << " at " << window.timeRange().start << " s is '" << best.identifier
              << "', with a confidence of " << best.confidence << '\n';
  }
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
