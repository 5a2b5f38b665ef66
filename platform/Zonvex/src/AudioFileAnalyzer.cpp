#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <soxr.h>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Room.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

namespace quenfold {
namespace {

using inferra::SoundFeatures;

constexpr std::size_t framesOfChunk = 4096;
/// The most samples that one step of resampling or padding makes, whatever the rate.
constexpr std::size_t samplesOfStep = 1 << 16;
constexpr auto windowLength = static_cast<std::int64_t>(SoundFeatures::windowLength);
constexpr double analysisRate = SoundFeatures::sampleRate;
/// The address space that the resampler may map in one call, with a wide margin: its filters and buffers take about a
/// megabyte at any rate. It does not check its allocations, and crashes where one fails.
constexpr std::size_t resamplerRoom = std::size_t{16} << 20;

/// Throws `std::bad_alloc` where a limit on the address space leaves less than `resamplerRoom` to map.
void expectRoomForResampler() {
  if (!kembrik::hasRoomFor(resamplerRoom)) throw std::bad_alloc();
}

/// Changes the rate of one channel, a piece at a time.
class Resampler {
 public:
  Resampler(double from, const URL& url) : ratio_(analysisRate / from) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    expectRoomForResampler();
    resampler_ = soxr_create(from, analysisRate, 1, &error, &io, &quality, &runtime);
    if (error != nullptr) {
      soxr_delete(resampler_);
      throw KBError("The sound of " + url.path() + " cannot be resampled to 16 kHz: " + error + ".");
    }
  }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  ~Resampler() { soxr_delete(resampler_); }

  /// Hands `sink` what `input` gives, a step at a time; with no input, what is still held back. However low the file's
  /// rate, no step makes more than about `samplesOfStep` samples.
  template <class Sink>
  void process(std::span<const float> input, const Sink& sink) {
    const bool flushes = input.empty();
    const auto framesOfStep = std::max<std::size_t>(1, static_cast<std::size_t>(samplesOfStep / ratio_));
    std::size_t consumed = 0;
    while (true) {
      const std::size_t offered = std::min(input.size() - consumed, framesOfStep);
      output_.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(offered) * ratio_)) + 256);
      std::size_t taken = 0, given = 0;
      expectRoomForResampler();
      const soxr_error_t error = soxr_process(resampler_, flushes ? nullptr : input.data() + consumed, offered, &taken,
                                              output_.data(), output_.size(), &given);
      if (error != nullptr) throw KBError(std::string("Resampling failed: ") + error + ".");
      sink(std::span<const float>(output_).first(given));
      consumed += taken;
      if (flushes ? given == 0 : consumed == input.size() && given < output_.size()) return;
    }
  }

 private:
  double ratio_;
  soxr_t resampler_;
  std::vector<float> output_;
};

struct Cursor {
  std::int64_t next = 0;
  std::int64_t hop = 1;
};

}  // namespace

ZVAudioFileAnalyzer::ZVAudioFileAnalyzer(const URL& url) : url_(url), file_(std::in_place, url) {
  const double rate = file_->fileFormat().sampleRate;
  if (!(rate > 0)) throw KBError("The audio file " + url.path() + " has no sample rate above zero.");
  if (rate < lowestSampleRate || rate > highestSampleRate)
    throw KBError(
        fmt::format("The audio file {} has a sample rate of {} Hz, which no recording has: sounds are analysed from {} "
                    "Hz to {} Hz.",
                    url.path(), rate, lowestSampleRate, highestSampleRate));
}

ZVAudioFileAnalyzer::~ZVAudioFileAnalyzer() = default;

void ZVAudioFileAnalyzer::addRequest(std::shared_ptr<const ZVRequest> request,
                                     std::shared_ptr<ZVResultsObserving> observer) {
  if (analysis_.joinable()) analysis_.join();
  if (!request || !observer) throw KBError("A sound request and its observer must both be given.");
  request->check();
  entries_.push_back({std::move(request), std::move(observer)});
}

bool ZVAudioFileAnalyzer::analyze() {
  try {
    if (!file_ || file_->framePosition() != 0) file_.emplace(url_);
    MXAudioFile& file = *file_;
    const auto [rate, channelCount] = file.fileFormat();
    const auto channels = static_cast<std::size_t>(channelCount);
    // The length at 16 kHz, to which the resampled sound is cut or padded, so that it lasts as long as the file.
    const auto length = std::llround(static_cast<double>(file.length()) * analysisRate / rate);

    std::vector<Cursor> cursors;
    for (const Entry& entry : entries_) {
      const double share = 1.0 - static_cast<double>(entry.request->overlapFactor());
      cursors.push_back({0, std::max<std::int64_t>(1, std::llround(windowLength * share))});
    }

    std::vector<float> held;  // the resampled sound from `heldStart` on
    std::int64_t heldStart = 0;
    const auto take = [&](std::span<const float> samples) {
      const auto room = static_cast<std::size_t>(
          std::max<std::int64_t>(0, length - heldStart - static_cast<std::int64_t>(held.size())));
      held.insert(held.end(), samples.begin(),
                  samples.begin() + static_cast<std::ptrdiff_t>(std::min(room, samples.size())));
      const std::int64_t heldEnd = heldStart + static_cast<std::int64_t>(held.size());
      for (std::size_t index = 0; index < entries_.size(); ++index) {
        Cursor& cursor = cursors[index];
        for (; cursor.next + windowLength <= heldEnd; cursor.next += cursor.hop) {
          const std::span window(held.data() + (cursor.next - heldStart), static_cast<std::size_t>(windowLength));
          const ZVTimeRange range{static_cast<double>(cursor.next) / analysisRate, windowLength / analysisRate};
          if (auto result = entries_[index].request->resultFor(window, range))
            entries_[index].observer->requestDidProduceResult(*entries_[index].request, std::move(result));
        }
      }
      const std::int64_t needed =
          cursors.empty() ? heldEnd : std::min(heldEnd, std::ranges::min(cursors, {}, &Cursor::next).next);
      held.erase(held.begin(), held.begin() + (needed - heldStart));
      heldStart = needed;
    };

    std::optional<Resampler> resampler;
    if (rate != analysisRate) resampler.emplace(rate, url_);
    std::vector<float> interleaved(framesOfChunk * channels), mono;
    while (const std::size_t frames = file.read(interleaved)) {
      mono.assign(frames, 0);
      for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (std::size_t channel = 0; channel < channels; ++channel) sum += interleaved[frame * channels + channel];
        mono[frame] = sum / static_cast<float>(channels);
      }
      if (!resampler) {
        take(mono);
        continue;
      }
      resampler->process(mono, take);
    }
    if (resampler) resampler->process({}, take);
    const std::vector<float> zeros(samplesOfStep, 0);
    for (std::int64_t missing; (missing = length - heldStart - static_cast<std::int64_t>(held.size())) > 0;)
      take(std::span(zeros).first(std::min<std::size_t>(zeros.size(), static_cast<std::size_t>(missing))));

    for (const Entry& entry : entries_) entry.observer->requestDidComplete(*entry.request);
    return true;
  } catch (const std::exception& failure) {
    const auto* known = dynamic_cast<const KBError*>(&failure);
    const bool isOutOfMemory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    const KBError error = known           ? *known
                          : isOutOfMemory ? KBError("Memory ran out while " + url_.path() + " was analysed.")
                                          : KBError("The analysis of " + url_.path() + " failed: " + failure.what());
    for (const Entry& entry : entries_) entry.observer->requestDidFailWithError(*entry.request, error);
    return false;
  }
}

void ZVAudioFileAnalyzer::analyzeWithCompletionHandler(std::function<void(bool)> completionHandler) {
  if (analysis_.joinable()) analysis_.join();
  auto handler = std::make_shared<std::function<void(bool)>>(std::move(completionHandler));
  try {
    analysis_ = kembrik::Thread([this, handler] {
      kembrik::enlistAsWorker();
      (*handler)(analyze());
    });
  } catch (const std::system_error&) {  // no thread to be had (the address space may be full): the analysis runs here
    (*handler)(analyze());
  }
}

}  // namespace quenfold
