/*
 * Moves values, columns, tables and nested parameters in and out of keyed sets and of variants,
 * the results that may hold any of several kinds. Four templates do the shared work, and the C
 * functions mostly just name the type. A caller can fetch an entry directly by type, or retrieve
 * it as a variant, ask which kind it holds, and then extract it.
 */
#include <UlmoqCore/Parameters.h>

#include "Interface/ParameterHandles.hpp"
#include "Interface/TableHandles.hpp"
#include "Interface/ValueHandles.hpp"

using namespace quenfold::ulmoq;

namespace {

// `Kind` is deduced from the entry's handle, and `valueOf` yields the contents that `set` stores.
// Both handles and the key are checked before `set` runs, so a bad argument leaves the parameters
// as they were. The caller still owns `entry` afterwards and must release it.
template <class Kind>
void add(uq_parameters* parameters, const char* key, const Kind* entry, uq_error** error) {
  guarded(error, [&] { valueOf(parameters).set(textOf(key), valueOf(entry)); });
}

// `T` selects the overload of `handOut`, and with it the kind of handle returned, so it must be a
// type that has one.
template <class T>
auto* retrieve(const uq_parameters* parameters, const char* key, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(parameters).get<T>(textOf(key))); });
}

// Takes no error slot: a null handle or one of another kind simply holds nothing.
template <class T>
bool holds(const uq_variant* handle) {
  const Variant* variant = valueIfValid(handle);
  return variant && variant->holds<T>();
}

// The counterpart of `retrieve` for a variant instead of a keyed set. The variant keeps its
// contents and can be asked again.
template <class T>
auto* extract(const uq_variant* variant, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(variant).as<T>()); });
}

}  // namespace

uq_parameters* uq_v1_parameters_create_empty(uq_error** error) {
  return guarded(error, [&] { return handOut(Parameters()); });
}

void uq_v1_parameters_add_flexible_type(uq_parameters* parameters, const char* key, const uq_flexible_type* value,
                                        uq_error** error) {
  add(parameters, key, value, error);
}

void uq_v1_parameters_add_colra(uq_parameters* parameters, const char* key, const uq_colra* column, uq_error** error) {
  add(parameters, key, column, error);
}

void uq_v1_parameters_add_tabra(uq_parameters* parameters, const char* key, const uq_tabra* table, uq_error** error) {
  add(parameters, key, table, error);
}

void uq_v1_parameters_add_parameters(uq_parameters* parameters, const char* key, const uq_parameters* nested,
                                     uq_error** error) {
  add(parameters, key, nested, error);
}

// False means either that the key is absent or that the call failed; only the error slot tells
// these apart.
bool uq_v1_parameters_entry_exists(const uq_parameters* parameters, const char* key, uq_error** error) {
  return guarded(error, [&] { return valueOf(parameters).contains(textOf(key)); });
}

uq_variant* uq_v1_parameters_retrieve(const uq_parameters* parameters, const char* key, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(parameters).at(textOf(key))); });
}

uq_flexible_type* uq_v1_parameters_retrieve_flexible_type(const uq_parameters* parameters, const char* key,
                                                          uq_error** error) {
  return retrieve<Value>(parameters, key, error);
}

uq_colra* uq_v1_parameters_retrieve_colra(const uq_parameters* parameters, const char* key, uq_error** error) {
  return retrieve<Column>(parameters, key, error);
}

uq_tabra* uq_v1_parameters_retrieve_tabra(const uq_parameters* parameters, const char* key, uq_error** error) {
  return retrieve<Table>(parameters, key, error);
}

bool uq_v1_variant_is_flexible_type(const uq_variant* variant) { return holds<Value>(variant); }

bool uq_v1_variant_is_int64(const uq_variant* variant) {
  // `holds` comes first, so that the variant is read only once its handle has been checked. There
  // is no slot to report to, so anything thrown becomes false.
  return guarded(nullptr, [&] { return holds<Value>(variant) && variant->value.as<Value>().type() == Type::integer; });
}

bool uq_v1_variant_is_colra(const uq_variant* variant) { return holds<Column>(variant); }

bool uq_v1_variant_is_tabra(const uq_variant* variant) { return holds<Table>(variant); }

bool uq_v1_variant_is_parameters(const uq_variant* variant) { return holds<Parameters>(variant); }

uq_flexible_type* uq_v1_variant_flexible_type(const uq_variant* variant, uq_error** error) {
  return extract<Value>(variant, error);
}

// Returns a plain number and so cannot go through `extract`, which needs a handle to give out. A
// failure yields 0, which is also a valid result, so callers have to look at the error slot.
int64_t uq_v1_variant_int64(const uq_variant* variant, uq_error** error) {
  return guarded(error, [&] { return valueOf(variant).as<std::int64_t>(); });
}

uq_colra* uq_v1_variant_colra(const uq_variant* variant, uq_error** error) { return extract<Column>(variant, error); }

uq_tabra* uq_v1_variant_tabra(const uq_variant* variant, uq_error** error) { return extract<Table>(variant, error); }

uq_parameters* uq_v1_variant_parameters(const uq_variant* variant, uq_error** error) {
  return extract<Parameters>(variant, error);
}
