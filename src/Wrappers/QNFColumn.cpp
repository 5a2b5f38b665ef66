#include <quenfold/Wrappers/EntryPoints/Columns.h>
#include <quenfold/Wrappers/QNFColumn.hpp>

#include "Wrappers/Bridge.hpp"
#include "Wrappers/Transform.hpp"

namespace quenfold {
namespace {

QNFFeatureValue placeholderOf(QNFFeatureValueType type) {
  static constexpr std::uint64_t extent = 1;
  static constexpr std::int64_t stride = 1;
  static constexpr double zero = 0;
  switch (type) {
    case QNFFeatureValueType::int_: return QNFFeatureValue(0);
    case QNFFeatureValueType::double_: return QNFFeatureValue(zero);
    case QNFFeatureValueType::string: return QNFFeatureValue(std::string());
    case QNFFeatureValueType::sequence: return QNFFeatureValue(QNFSequence());
    case QNFFeatureValueType::dictionary: return QNFFeatureValue(QNFDictionary());
    case QNFFeatureValueType::multiArray: return QNFFeatureValue(QNFMultiArray(1, &extent, &stride, &zero));
    case QNFFeatureValueType::undefined: break;
  }
  return {};
}

/// The core takes a column's type from its values, so this one starts out with a value, and drops it.
QNFColumn emptyColumnOf(QNFFeatureValueType type) {
  QNFSequence list;
  list.append(placeholderOf(type));
  return QNFColumn(list).prefix(0);
}

}  // namespace

QNFColumn::QNFColumn(const QNFSequence& list) : QNFColumn(checked<QNFColumn>(__QNFCreateColumnFromSequence, list)) {}

QNFColumn::QNFColumn(const QNFSequence& list, QNFFeatureValueType type)
    : QNFColumn(list.empty() ? emptyColumnOf(type) : QNFColumn(list)) {}

QNFColumn QNFColumn::repeating(const QNFFeatureValue& value, std::int64_t count) {
  return checked<QNFColumn>(__QNFCreateColumnFromValue, value, nonNegative(count, "count"));
}

QNFColumn QNFColumn::range(std::int64_t lowerBound, std::int64_t upperBound) {
  const std::uint64_t lower = nonNegative(lowerBound, "lower bound");
  return checked<QNFColumn>(__QNFCreateColumnFromRange, lower, nonNegative(upperBound, "upper bound"));
}

QNFColumn QNFColumn::concatenating(const QNFColumn& first, const QNFColumn& second) {
  return checked<QNFColumn>(__QNFAppendingColumn, first, second);
}

QNFFeatureValueType QNFColumn::type() const { return featureValueTypeWithCode(__QNFColumnType(lowered(*this))); }

std::int64_t QNFColumn::size() const { return signedCount(__QNFColumnSize(lowered(*this))); }

QNFFeatureValue QNFColumn::value(std::int64_t index) const {
  return checked<QNFFeatureValue>(__QNFFeatureValueAtIndex, *this, nonNegative(index, "index"));
}

void QNFColumn::materialize() const { checked(__QNFColumnMaterialize, *this); }

QNFColumn QNFColumn::apply(const QNFColumn& mask) const { return checked<QNFColumn>(__QNFColumnMask, *this, mask); }

QNFColumn QNFColumn::apply(Transform transform, QNFFeatureValueType type, bool skipUndefined) const {
  return applied(__QNFColumnApply, *this, std::move(transform), type, skipUndefined);
}

QNFColumn QNFColumn::prefix(std::uint64_t count) const { return checked<QNFColumn>(__QNFColumnPrefix, *this, count); }
QNFColumn QNFColumn::suffix(std::uint64_t count) const { return checked<QNFColumn>(__QNFColumnSuffix, *this, count); }
QNFColumn QNFColumn::sorted(bool increasing) const { return checked<QNFColumn>(__QNFColumnSort, *this, increasing); }
QNFColumn QNFColumn::dropMissingValues() const { return checked<QNFColumn>(__QNFColumnDropMissing, *this); }
QNFColumn QNFColumn::dropDuplicates() const { return checked<QNFColumn>(__QNFColumnDropDuplicates, *this); }
QNFColumn QNFColumn::copy() const { return checked<QNFColumn>(__QNFCreateColumnCopy, *this); }

QNFColumn QNFColumn::fillMissing(const QNFFeatureValue& value) const {
  return checked<QNFColumn>(__QNFColumnFillMissing, *this, value);
}

QNFColumn QNFColumn::toType(QNFFeatureValueType type) const {
  return checked<QNFColumn>(__QNFColumnToType, *this, type, /*missingOnFailure=*/false);
}

QNFColumn QNFColumn::sample(double fraction, std::uint64_t seed) const {
  return checked<QNFColumn>(__QNFColumnSample, *this, fraction, seed);
}

QNFFeatureValue QNFColumn::sum() const { return checked<QNFFeatureValue>(__QNFColumnSum, *this); }
QNFFeatureValue QNFColumn::min() const { return checked<QNFFeatureValue>(__QNFColumnMin, *this); }
QNFFeatureValue QNFColumn::max() const { return checked<QNFFeatureValue>(__QNFColumnMax, *this); }
QNFFeatureValue QNFColumn::mean() const { return checked<QNFFeatureValue>(__QNFColumnMean, *this); }
QNFFeatureValue QNFColumn::stdev() const { return checked<QNFFeatureValue>(__QNFColumnStdev, *this); }
QNFFeatureValue QNFColumn::description() const { return checked<QNFFeatureValue>(__QNFColumnDescription, *this); }

}  // namespace quenfold
