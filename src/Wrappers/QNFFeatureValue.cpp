#include <quenfold/Wrappers/EntryPoints/Values.h>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFFeatureValue::QNFFeatureValue() : QNFFeatureValue(_Bridge::owning<QNFFeatureValue>(__QNFCreateFeatureValue())) {}

QNFFeatureValue::QNFFeatureValue(std::int64_t integer)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueInt64, integer)) {}

QNFFeatureValue::QNFFeatureValue(double real)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueDouble, real)) {}

QNFFeatureValue::QNFFeatureValue(const std::string& text)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueString, text)) {}

QNFFeatureValue::QNFFeatureValue(const QNFSequence& sequence)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueSequence, sequence)) {}

QNFFeatureValue::QNFFeatureValue(const QNFDictionary& dictionary)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueDictionary, dictionary)) {}

QNFFeatureValue::QNFFeatureValue(const QNFMultiArray& multiArray)
    : QNFFeatureValue(checked<QNFFeatureValue>(__QNFCreateFeatureValueMultiArray, multiArray)) {}

QNFFeatureValue QNFFeatureValue::copy() const { return checked<QNFFeatureValue>(__QNFCopyFeatureValue, *this); }

std::int64_t QNFFeatureValue::intValue() const { return checked<std::int64_t>(__QNFInt64Value, *this); }
double QNFFeatureValue::doubleValue() const { return checked<double>(__QNFDoubleValue, *this); }
std::string QNFFeatureValue::stringValue() const { return checked<std::string>(__QNFStringValue, *this); }
QNFSequence QNFFeatureValue::sequenceValue() const { return checked<QNFSequence>(__QNFSequenceValue, *this); }
QNFDictionary QNFFeatureValue::dictionaryValue() const { return checked<QNFDictionary>(__QNFDictionaryValue, *this); }
QNFMultiArray QNFFeatureValue::multiArrayValue() const { return checked<QNFMultiArray>(__QNFMultiArrayValue, *this); }

QNFFeatureValueType QNFFeatureValue::type() const {
  return featureValueTypeWithCode(__QNFTypeFromFeatureValue(lowered(*this)));
}

bool QNFFeatureValue::isUndefined() const { return __QNFIsUndefinedFeatureValue(lowered(*this)) != 0; }
bool QNFFeatureValue::isInt64() const { return __QNFIsIntFeatureValue(lowered(*this)) != 0; }
bool QNFFeatureValue::isDouble() const { return __QNFIsDoubleFeatureValue(lowered(*this)) != 0; }
bool QNFFeatureValue::isString() const { return __QNFIsStringFeatureValue(lowered(*this)) != 0; }
bool QNFFeatureValue::isSequence() const { return __QNFIsSequenceFeatureValue(lowered(*this)) != 0; }
bool QNFFeatureValue::isMultiArray() const { return __QNFIsMultiArrayValue(lowered(*this)) != 0; }

QNFSequence::QNFSequence() : QNFSequence(_Bridge::owning<QNFSequence>(__QNFCreateSequence())) {}

std::int64_t QNFSequence::append(const QNFFeatureValue& value) {
  return checked<std::int64_t>(__QNFAppendToSequence, *this, value);
}

QNFFeatureValue QNFSequence::value(std::int64_t position) const {
  return checked<QNFFeatureValue>(__QNFGetValue, *this, nonNegative(position, "position"));
}

std::int64_t QNFSequence::size() const { return signedCount(__QNFSequenceSize(lowered(*this))); }

QNFDictionary::QNFDictionary() : QNFDictionary(_Bridge::owning<QNFDictionary>(__QNFCreateDictionary())) {}

std::int64_t QNFDictionary::add(const QNFFeatureValue& key, const QNFFeatureValue& value) {
  return checked<std::int64_t>(__QNFAddPair, *this, key, value);
}

QNFDictionary::value_type QNFDictionary::keyAndValue(std::int64_t position) const {
  value_type entry;
  checked(__QNFGetPair, *this, nonNegative(position, "position"), entry.first, entry.second);
  return entry;
}

std::int64_t QNFDictionary::size() const { return signedCount(__QNFDictionarySize(lowered(*this))); }

}  // namespace quenfold
