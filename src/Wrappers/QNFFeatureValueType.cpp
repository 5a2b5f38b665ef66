#include <algorithm>
#include <array>

#include <quenfold/Wrappers/QNFFeatureValueType.hpp>

namespace quenfold {
namespace {

/// In the order of the cases.
constexpr std::array<__QNFFeatureValueType, 7> codes{UQ_FT_INTEGER, UQ_FT_DOUBLE,    UQ_FT_STRING, UQ_FT_LIST,
                                                     UQ_FT_DICT,    UQ_FT_UNDEFINED, UQ_FT_NDARRAY};

}  // namespace

__QNFFeatureValueType coreCodeOf(QNFFeatureValueType type) { return codes.at(static_cast<std::size_t>(type)); }

QNFFeatureValueType featureValueTypeWithCode(__QNFFeatureValueType code) {
  const auto found = std::ranges::find(codes, code);
  return found == codes.end() ? QNFFeatureValueType::undefined
                              : static_cast<QNFFeatureValueType>(found - codes.begin());
}

}  // namespace quenfold
