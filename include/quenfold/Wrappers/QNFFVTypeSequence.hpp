#pragma once

#include <cstdint>

#include <quenfold/Wrappers/QNFFeatureValueType.hpp>
#include <quenfold/Wrappers/_CoreObject.hpp>

namespace quenfold {

/// A list of value types in the core.
class QNFFVTypeSequence : public _CoreObject<uq_flex_enum_list, __QNFDestroyFVTypeSequence> {
 public:
  using _CoreObject::_CoreObject;

  /// An empty list.
  QNFFVTypeSequence();

  /// Adds `type` at the end, and returns its position.
  std::int64_t append(QNFFeatureValueType type);
};

}  // namespace quenfold
