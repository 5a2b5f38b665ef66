#pragma once

#include "Calls/Parameters.hpp"
#include "Interface/Handle.hpp"

struct uq_parameters : quenfold::ulmoq::Owner<quenfold::ulmoq::Parameters> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a set of parameters";
};

struct uq_variant : quenfold::ulmoq::Owner<quenfold::ulmoq::Variant> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a result";
};

namespace quenfold::ulmoq {

inline uq_parameters* handOut(Parameters parameters) { return new uq_parameters(std::move(parameters)); }
inline uq_variant* handOut(Variant variant) { return new uq_variant(std::move(variant)); }

/// The contents of an argument that may be null, which stands for no options.
inline Parameters optionsOf(const uq_parameters* options) { return options ? valueOf(options) : Parameters(); }

}  // namespace quenfold::ulmoq
