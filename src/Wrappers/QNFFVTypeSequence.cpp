#include <quenfold/Wrappers/EntryPoints/Values.h>
#include <quenfold/Wrappers/QNFFVTypeSequence.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFFVTypeSequence::QNFFVTypeSequence()
    : QNFFVTypeSequence(_Bridge::owning<QNFFVTypeSequence>(__QNFCreateFVTypeSequence())) {}

std::int64_t QNFFVTypeSequence::append(QNFFeatureValueType type) {
  return checked<std::int64_t>(__QNFAppendToFVTypeSequence, *this, type);
}

}  // namespace quenfold
