#include <quenfold/Wrappers/EntryPoints/Aggregators.h>
#include <quenfold/Wrappers/QNFAggregator.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFAggregator::QNFAggregator() : QNFAggregator(_Bridge::owning<QNFAggregator>(__QNFCreateAggregator())) {}

void QNFAggregator::addOperation(const std::string& operation, const std::string& toColumnName,
                                 const std::string& fromColumnName) {
  checked(__QNFAddAggregatorOperation, *this, operation, toColumnName, fromColumnName);
}

void QNFAggregator::addConcatToColumnName(const std::string& toColumnName, const std::string& keyColumnName,
                                          const std::string& valueColumnName) {
  checked(__QNFAddAggregatorConcat, *this, toColumnName, keyColumnName, valueColumnName);
}

void QNFAggregator::add(bool isMax, const std::string& toColumnName, const std::string& aggColumnName,
                        const std::string& outputColumnName) {
  checked(__QNFAddAggregatorArg, *this, isMax, toColumnName, aggColumnName, outputColumnName);
}

void QNFAggregator::add(double quantile, const std::string& toColumnName, const std::string& fromColumnName) {
  checked(__QNFAddAggregatorQuantile, *this, toColumnName, fromColumnName, quantile);
}

void QNFAggregator::add(const QNFSequence& quantiles, const std::string& toColumnName,
                        const std::string& fromColumnName) {
  checked(__QNFAddAggregatorQuantiles, *this, toColumnName, fromColumnName, quantiles);
}

}  // namespace quenfold
