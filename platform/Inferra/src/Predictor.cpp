#include <fmt/core.h>

#include <Inferra/Predictor.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {

const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name) {
  const auto found = inputs.find(name);
  if (found == inputs.end()) throw KBError(fmt::format("The model needs the input '{}', which was not given.", name));
  return found->second;
}

const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name, VxFeatureType type) {
  using enum VxFeatureType;
  const VxFeatureValue& value = inputNamed(inputs, name);
  const VxFeatureType given = value.type();
  if (given == type || (given == int_ && type == double_) || (given == ints && type == doubles)) return value;
  throw KBError(fmt::format("The input '{}' must be {}, but it is {}.", name, nounOf(type), nounOf(given)));
}

}  // namespace quenfold::inferra
