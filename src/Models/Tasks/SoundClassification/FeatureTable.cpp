#include "Models/Tasks/SoundClassification/FeatureTable.hpp"

#include <array>
#include <cmath>
#include <exception>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include <Kembrik/OperationQueue.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Synchronization.hpp>

#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Utilities/_TablePrinter.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QNFSoundForwarders.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/Tasks/SoundClassification/FileAnalysis.hpp"

namespace quenfold {
namespace {

constexpr std::size_t queueCount = 8;

using FeaturePrints = std::vector<VxDataValue::MultiArrayType>;

/// The feature prints of one file, from the thread of a queue. Throws the platform's error if the file cannot be
/// analysed to its end.
FeaturePrints featurePrintsOf(const URL& file, const std::shared_ptr<ZVCreateFeaturePrintRequest>& request) {
  FeaturePrints prints;
  for (const std::shared_ptr<const ZVResult>& result : analysedResults(file, request))
    if (const auto print = std::dynamic_pointer_cast<const __ZVFeaturePrint>(result))
      prints.emplace_back(print->featureVector());
  return prints;
}

}  // namespace

VxDataTable generateTable(const LabeledFiles& sounds, double overlapFactor) {
  if (!(overlapFactor >= 0.0 && overlapFactor < 1.0)) {
    const std::string reason =
        "Overlap factor needs to be >= 0.0 and < 1.0. Provided " + forms::doubleText(overlapFactor) + ".";
    _print(reason);
    throw QuenfoldError::generic(reason);
  }
  const auto count = std::accumulate(
      sounds.begin(), sounds.end(), std::int64_t(0),
      [](std::int64_t sum, const auto& entry) { return sum + static_cast<std::int64_t>(entry.second.size()); });
  return createFeatureDataTable(sounds, count, overlapFactor);
}

VxDataTable createFeatureDataTable(const LabeledFiles& data, std::int64_t numberOfFiles, double overlapFactor) {
  KBProgress progress(numberOfFiles);
  if (data.empty()) throw QuenfoldError::generic("Data table is empty");
  log("Processing " + std::to_string(numberOfFiles) + " files", KBLogType::info);

  // What the operations share, under the lock. Each file has its own place, so that rows come in file order however
  // the queues interleave.
  KBLock lock;
  std::int64_t counter = 0;
  std::vector<FeaturePrints> printsOfFile;
  std::vector<std::string> labelOfFile;
  std::exception_ptr failure;  // that of the first file in order, whichever failed first in time
  std::size_t failedFile = 0;

  // Every place is made before the first operation starts.
  std::vector<URL> files;
  for (const auto& [label, list] : data) {
    files.insert(files.end(), list.begin(), list.end());
    labelOfFile.insert(labelOfFile.end(), list.size(), label);
  }
  printsOfFile.resize(files.size());

  std::array<std::shared_ptr<ZVCreateFeaturePrintRequest>, queueCount> requests;
  for (std::size_t index = 0; index < queueCount; ++index) {
    requests[index] = __ZVCreateFeaturePrintRequest::createRequest();
    requests[index]->setOverlapFactor(static_cast<float>(overlapFactor));
  }

  const _TablePrinter printer(numberOfFiles, soundClassifierLogSubsystem);
  // The queues analyse files on no more processors than the load leaves free.
  kembrik::Turns turns(queueCount);
  // The queues go before everything that their operations use.
  std::array<KBOperationQueue, queueCount> queues;
  for (KBOperationQueue& queue : queues) queue.setMaxConcurrentOperationCount(1);
  printer.beginTable();
  for (std::size_t number = 0; number < files.size(); ++number) {
    const std::size_t queue = number % queueCount;
    queues[queue].addOperationWithBlock([&, number, queue] {
      const URL& file = files[number];
      try {
        const kembrik::Turns::Turn turn(turns);
        FeaturePrints prints = featurePrintsOf(file, requests[queue]);
        const std::scoped_lock held(lock);
        printsOfFile[number] = std::move(prints);
        ++counter;
        progress.setCompletedUnitCount(progress.completedUnitCount() + 1);
        printer.printRow(counter);
        _print("Extracting features for " + file.description() + " File " + std::to_string(counter) + " of " +
               std::to_string(numberOfFiles));
      } catch (...) {
        const std::scoped_lock held(lock);
        if (!failure || number < failedFile) {
          failure = std::current_exception();
          failedFile = number;
        }
      }
    });
  }
  for (KBOperationQueue& queue : queues) queue.waitUntilAllOperationsAreFinished();
  printer.endTable();
  if (failure) std::rethrow_exception(failure);

  FeaturePrints features;
  std::vector<std::string> labels;
  for (std::size_t number = 0; number < printsOfFile.size(); ++number) {
    features.insert(features.end(), printsOfFile[number].begin(), printsOfFile[number].end());
    labels.insert(labels.end(), printsOfFile[number].size(), labelOfFile[number]);
  }
  return {{parameterFeaturesKey, VxUntypedColumn(features)}, {defaultLabelColumnName, VxUntypedColumn(labels)}};
}

}  // namespace quenfold
