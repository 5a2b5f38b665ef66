/*
 * Lets C callers create or load models, call their methods, and call functions by name. A model
 * handle owns a `shared_ptr`, not the model itself, so releasing one handle leaves the model alive
 * while another owner remains. Results come back as variants, and a model inside one is tested for
 * and then taken out with the two functions at the end.
 */
#include <UlmoqCore/Models.h>

#include "Interface/ParameterHandles.hpp"
#include "Kinds/Functions.hpp"
#include "Kinds/Model.hpp"

using namespace quenfold::ulmoq;

struct uq_model : Owner<std::shared_ptr<Model>> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a model";
};

namespace {

uq_model* handOut(std::shared_ptr<Model> model) { return new uq_model(std::move(model)); }

}  // namespace

uq_model* uq_v1_model_new(const char* name, uq_error** error) {
  return guarded(error, [&] { return handOut(std::make_shared<Model>(textOf(name))); });
}

uq_model* uq_v1_model_load(const char* location, uq_error** error) {
  return guarded(error, [&] {
    // The location may be a URL or a plain path, so it goes through `pathOf`, which leaves its
    // bytes alone.
    return handOut(std::make_shared<Model>(Model::loaded(quenfold::URL::fromStringOrPath(pathOf(location)))));
  });
}

const char* uq_v1_model_name(const uq_model* model, uq_error** error) {
  return guarded(error, [&] { return valueOf(model)->name().c_str(); });
}

uq_variant* uq_v1_model_call_method(uq_model* model, const char* method, const uq_parameters* arguments,
                                    uq_error** error) {
  // The call works on the model that all sharing handles point to, so a change it makes is seen
  // through each of them. `arguments` must not be null, even for a method that needs none.
  return guarded(error, [&] { return handOut(valueOf(model)->call(textOf(method), valueOf(arguments))); });
}

uq_variant* uq_v1_function_call(const char* name, const uq_parameters* arguments, uq_error** error) {
  return guarded(error, [&] { return handOut(callFunction(textOf(name), valueOf(arguments))); });
}

bool uq_v1_variant_is_model(const uq_variant* variant) {
  const Variant* contents = valueIfValid(variant);
  // The null test comes first because `valueIfValid` gives null for a handle that is not a
  // variant; the answer is then false.
  return contents && contents->holds<std::shared_ptr<Model>>();
}

uq_model* uq_v1_variant_model(const uq_variant* variant, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(variant).as<std::shared_ptr<Model>>()); });
}
