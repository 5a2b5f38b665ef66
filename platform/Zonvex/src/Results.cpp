/*
 * Gathers results and errors in two lists behind one mutex, which each method holds until it
 * returns, so that one thread can read or clear while an analysis appends.
 */
#include <Zonvex/Results.hpp>

namespace quenfold {

void ZVResultsCollector::requestDidProduceResult(const ZVRequest&, std::shared_ptr<const ZVResult> result) {
  const std::scoped_lock lock(mutex_);
  results_.push_back(std::move(result));
}

void ZVResultsCollector::requestDidFailWithError(const ZVRequest&, const KBError& error) {
  const std::scoped_lock lock(mutex_);
  errors_.push_back(error);
}

std::vector<std::shared_ptr<const ZVResult>> ZVResultsCollector::results() const {
  const std::scoped_lock lock(mutex_);
  // The list is copied before the lock is released, so later results don't change the caller's
  // copy; the results themselves are shared.
  return results_;
}

std::vector<KBError> ZVResultsCollector::errors() const {
  const std::scoped_lock lock(mutex_);
  return errors_;
}

void ZVResultsCollector::clearResults() {
  const std::scoped_lock lock(mutex_);
  results_.clear();
}

void ZVResultsCollector::clearErrors() {
  const std::scoped_lock lock(mutex_);
  errors_.clear();
}

}  // namespace quenfold
