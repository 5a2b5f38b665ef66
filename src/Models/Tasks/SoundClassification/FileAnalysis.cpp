#include "Models/Tasks/SoundClassification/FileAnalysis.hpp"

#include <utility>

#include <Kembrik/Synchronization.hpp>
#include <Zonvex/AudioFileAnalyzer.hpp>

#include <quenfold/Wrappers/QNFSoundForwarders.hpp>

namespace quenfold {

std::vector<std::shared_ptr<const ZVResult>> analysedResults(const URL& file,
                                                             std::shared_ptr<const ZVRequest> request) {
  // The analyzer goes first, and waits for its thread, before the semaphore that the thread signals.
  KBSemaphore finished(0);
  ZVAudioFileAnalyzer analyzer(file);
  const std::shared_ptr<ZVResultsCollector> collector = __ZVResultsCollector::resultsCollector();
  analyzer.addRequest(std::move(request), collector);
  analyzer.analyzeWithCompletionHandler([&finished](bool) { finished.signal(); });
  finished.wait();
  if (const std::vector<KBError> errors = collector->errors(); !errors.empty()) throw errors.front();
  return collector->results();
}

}  // namespace quenfold
