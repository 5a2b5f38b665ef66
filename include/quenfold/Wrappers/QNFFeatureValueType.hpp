#pragma once

#include <quenfold/Wrappers/EntryPoints/Handles.h>

namespace quenfold {

/// The kinds of value that the core keeps.
enum class QNFFeatureValueType { int_, double_, string, sequence, dictionary, undefined, multiArray };

/// The core's code for `type`.
[[nodiscard]] __QNFFeatureValueType coreCodeOf(QNFFeatureValueType type);

/// The kind that a code of the core stands for; `undefined` for every code that the library has no kind for.
[[nodiscard]] QNFFeatureValueType featureValueTypeWithCode(__QNFFeatureValueType code);

}  // namespace quenfold
