#include "Kinds/ModelKinds.hpp"

#include <algorithm>
#include <initializer_list>

namespace quenfold::ulmoq {
namespace {

const std::initializer_list<ModelKind> kinds{
    // Tables

    // Texts

    // Images

    // Sounds and sensors
};

}  // namespace

const ModelKind* findModelKind(std::string_view name) {
  const auto* found = std::ranges::find(kinds, name, &ModelKind::name);
  return found == kinds.end() ? nullptr : found;
}

}  // namespace quenfold::ulmoq
