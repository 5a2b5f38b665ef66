/*
 * Implements the C functions that make, fill and read values, lists, dictionaries and arrays.
 * Functions with an `error` parameter do their work in a lambda run by `guarded`, reach the
 * content of a handle through `valueOf` and return new content through `handOut`. The type and
 * size queries have no such parameter, so they use `valueIfValid` and answer undefined or zero for
 * an invalid handle. Getters for text, shapes, strides and elements return pointers into existing
 * storage, not copies made for the caller.
 */
#include <span>
#include <tuple>

#include <UlmoqCore/Values.h>

#include "Interface/ValueHandles.hpp"

using namespace quenfold::ulmoq;

namespace {

// Returns the index of the new element: the third one added gets 2. The size is read after the
// push, so it is at least 1 and the subtraction cannot wrap.
template <class Element>
std::uint64_t append(std::vector<Element>& elements, const Element& element) {
  elements.push_back(element);
  return elements.size() - 1;
}

// An invalid handle gives 0, the same as an empty container, since the callers have no way to
// report an error.
template <class Kind>
std::uint64_t sizeOf(const Kind* handle) {
  const auto* container = valueIfValid(handle);
  return container ? container->size() : 0;
}

// The index is unsigned, so a -1 from the caller arrives as a huge number and fails the same
// check. With a size of 3, the last index accepted is 2. The result refers into the container, so
// it must be copied before the container changes.
template <class Kind>
const auto& elementOf(const Kind* handle, std::uint64_t index) {
  const auto& container = valueOf(handle);
  if (index >= container.size())
    throw Error("Index {} is out of range for {} of size {}.", index, Kind::noun, container.size());
  return container[index];
}

// An array of no dimensions may come with null pointers, as an empty span never reads them. With
// one or more dimensions null has to be refused here, because the span would carry the address on
// unchecked.
template <class Number>
std::span<const Number> perDimension(const Number* numbers, std::uint64_t dimensions) {
  if (!numbers && dimensions > 0) throw Error("Expected the shape and strides of an array, but a pointer is null.");
  return {numbers, dimensions};
}

// `data()` of an empty vector may be null, so the address of a static zero takes its place and the
// caller still gets a non-null pointer. That zero is not an element: how much may be read follows
// from the dimensions and the shape.
template <class Number>
const Number* startOf(const std::vector<Number>& numbers) {
  static constexpr Number nothing{};
  return numbers.empty() ? &nothing : numbers.data();
}

}  // namespace

uq_flexible_type* uq_v1_ft_create_empty(uq_error** error) {
  return guarded(error, [&] { return handOut(Value()); });
}

uq_flexible_type* uq_v1_ft_create_from_int64(int64_t integer, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(integer)); });
}

uq_flexible_type* uq_v1_ft_create_from_double(double real, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(real)); });
}

uq_flexible_type* uq_v1_ft_create_from_cstring(const char* text, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(textOf(text))); });
}

uq_flexible_type* uq_v1_ft_create_from_flex_list(const uq_flex_list* list, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(valueOf(list))); });
}

uq_flexible_type* uq_v1_ft_create_from_flex_dict(const uq_flex_dict* dictionary, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(valueOf(dictionary))); });
}

uq_flexible_type* uq_v1_ft_create_from_ndarray(const uq_ndarray* array, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(valueOf(array))); });
}

uq_flexible_type* uq_v1_ft_create_copy(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(value)); });
}

// The cast holds only while the enumerators of `Type` have the same codes as `uq_ft_type`. An
// invalid handle reads as undefined, so `uq_v1_ft_is_undefined` is true for it and the other `is`
// functions are false.
uq_ft_type uq_v1_ft_type(const uq_flexible_type* value) {
  const Value* contents = valueIfValid(value);
  return static_cast<uq_ft_type>(contents ? contents->type() : Type::undefined);
}

bool uq_v1_ft_is_int64(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_INTEGER; }

bool uq_v1_ft_is_double(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_DOUBLE; }

bool uq_v1_ft_is_string(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_STRING; }

bool uq_v1_ft_is_list(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_LIST; }

bool uq_v1_ft_is_undefined(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_UNDEFINED; }

bool uq_v1_ft_is_ndarray(const uq_flexible_type* value) { return uq_v1_ft_type(value) == UQ_FT_NDARRAY; }

int64_t uq_v1_ft_int64(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return valueOf(value).integer(); });
}

double uq_v1_ft_double(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return valueOf(value).number(); });
}

// The pointer leads into the string's own buffer, so it is good only while that string lives
// unchanged.
const char* uq_v1_ft_string_data(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return valueOf(value).text().c_str(); });
}

uq_flex_list* uq_v1_ft_flex_list(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(value).list()); });
}

uq_flex_dict* uq_v1_ft_flex_dict(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(value).dictionary()); });
}

uq_ndarray* uq_v1_ft_ndarray(const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(value).array()); });
}

uq_flex_list* uq_v1_flex_list_create(uq_error** error) {
  return guarded(error, [&] { return handOut(List()); });
}

uint64_t uq_v1_flex_list_add_element(uq_flex_list* list, const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return append(valueOf(list), valueOf(value)); });
}

uq_flexible_type* uq_v1_flex_list_extract_element(const uq_flex_list* list, uint64_t index, uq_error** error) {
  return guarded(error, [&] { return handOut(elementOf(list, index)); });
}

uint64_t uq_v1_flex_list_size(const uq_flex_list* list) { return sizeOf(list); }

uq_flex_enum_list* uq_v1_flex_enum_list_create(uq_error** error) {
  return guarded(error, [&] { return handOut(std::vector<Type>()); });
}

uint64_t uq_v1_flex_enum_list_add_element(uq_flex_enum_list* types, uq_ft_type type, uq_error** error) {
  return guarded(error, [&] { return append(valueOf(types), typeWithCode(type)); });
}

uq_flex_dict* uq_v1_flex_dict_create(uq_error** error) {
  return guarded(error, [&] { return handOut(Dictionary()); });
}

uint64_t uq_v1_flex_dict_add_element(uq_flex_dict* dictionary, const uq_flexible_type* key,
                                     const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return valueOf(dictionary).set(valueOf(key), valueOf(value)); });
}

// Writes into two handles that the caller already has, where `uq_v1_flex_list_extract_element`
// makes a new one. Both handles and the index are looked up before the first assignment, so an
// index out of range leaves the two as they were.
void uq_v1_flex_dict_extract_entry(const uq_flex_dict* dictionary, uint64_t index, uq_flexible_type* key,
                                   uq_flexible_type* value, uq_error** error) {
  guarded(error, [&] { std::tie(valueOf(key), valueOf(value)) = elementOf(dictionary, index); });
}

uint64_t uq_v1_flex_dict_size(const uq_flex_dict* dictionary) { return sizeOf(dictionary); }

uq_ndarray* uq_v1_ndarray_create_from_data(uint64_t dimensions, const uint64_t* shape, const int64_t* strides,
                                           const double* data, uq_error** error) {
  return guarded(error, [&] {
    return handOut(NdArray::gathered(perDimension(shape, dimensions), perDimension(strides, dimensions), data));
  });
}

uint64_t uq_v1_ndarray_num_dimensions(const uq_ndarray* array, uq_error** error) {
  return guarded(error, [&] { return valueOf(array).shape().size(); });
}

const uint64_t* uq_v1_ndarray_shape(const uq_ndarray* array, uq_error** error) {
  return guarded(error, [&] { return startOf(valueOf(array).shape()); });
}

const int64_t* uq_v1_ndarray_strides(const uq_ndarray* array, uq_error** error) {
  return guarded(error, [&] { return startOf(valueOf(array).strides()); });
}

const double* uq_v1_ndarray_data(const uq_ndarray* array, uq_error** error) {
  return guarded(error, [&] { return startOf(valueOf(array).elements()); });
}
