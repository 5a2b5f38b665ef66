#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <Kembrik/Thread.hpp>
#include <Kembrik/URL.hpp>
#include <Medarix/AudioFile.hpp>
#include <Zonvex/Requests.hpp>

namespace quenfold {

/// Runs requests over the windows of one audio file.
///
///     ZVAudioFileAnalyzer analyzer("bark.wav");
///     auto collector = std::make_shared<ZVResultsCollector>();
///     analyzer.addRequest(std::make_shared<ZVCreateFeaturePrintRequest>(), collector);
///     analyzer.analyze();
///
/// The file's channels are mixed to one and its rate is changed to 16 kHz as it is read, a piece at a time, so that a
/// long file is never held whole. A file of exactly 975 ms gives one window. One thread at a time may use an analyzer,
/// and never from within its own completion handler.
class ZVAudioFileAnalyzer {
 public:
  /// @name The sample rates of recordings, in hertz
  /// The work of an analysis follows the length of the sound at 16 kHz, which is at most 16 samples for each frame of
  /// the file at these rates. At a rate that no recording has, such as a header's 1 Hz, a small file would last for
  /// hours, and take as long to analyse.
  /// @{
  /// The lowest rate that is analysed.
  static constexpr double lowestSampleRate = 1000;
  /// The highest rate that is analysed, that of the fastest audio devices.
  static constexpr double highestSampleRate = 768000;
  /// @}

  /// Opens the file. Throws the `KBError` of one that cannot be read as audio, or whose rate is not from
  /// `lowestSampleRate` to `highestSampleRate`.
  explicit ZVAudioFileAnalyzer(const URL& url);
  ZVAudioFileAnalyzer(const ZVAudioFileAnalyzer&) = delete;
  ZVAudioFileAnalyzer& operator=(const ZVAudioFileAnalyzer&) = delete;
  /// Waits for an analysis that is running.
  ~ZVAudioFileAnalyzer();

  /// Has `observer` told of the results of `request` in each analysis. An analysis that is running is waited for
  /// first. Throws `KBError` for a request whose settings cannot be analysed with.
  void addRequest(std::shared_ptr<const ZVRequest> request, std::shared_ptr<ZVResultsObserving> observer);

  /// Analyses the whole file on the caller's thread. If reading it fails midway, each observer is told of the error
  /// and the function returns false.
  bool analyze();
  /// Starts the analysis on a thread of its own, and from there calls `completionHandler` once it is done, with what
  /// `analyze` returns. An analysis that is still running is waited for first. Where the system can start no thread
  /// (the address space may be full), the analysis runs on the calling thread, and the handler is called before this
  /// returns.
  void analyzeWithCompletionHandler(std::function<void(bool didReachEndOfFile)> completionHandler);

 private:
  struct Entry {
    std::shared_ptr<const ZVRequest> request;
    std::shared_ptr<ZVResultsObserving> observer;
  };

  URL url_;
  std::optional<MXAudioFile> file_;
  std::vector<Entry> entries_;
  kembrik::Thread analysis_;
};

}  // namespace quenfold
