/*
 * Tests that misuse of the C functions for values ends as an error in the caller's slot and not as
 * a crash or an escaping exception. Each case is a function of the slot, so the same misuse runs
 * once with a slot, to check the message, and once without.
 */
#include <functional>
#include <memory>

#include <UlmoqCore/Values.h>

#include "Interface/Handle.hpp"
#include "Support/Outcomes.hpp"

namespace quenfold::ulmoq {
namespace {

template <class Kind>
auto owned(Kind* handle) {
  // One deleter serves every kind of handle, since `uq_v1_release` takes a `void*`.
  return std::unique_ptr<Kind, void (*)(void*)>(handle, uq_v1_release);
}

TEST(ValueInterface, EveryMisuseIsAnErrorInTheSlot) {
  const auto text = owned(uq_v1_ft_create_from_cstring("a", nullptr));
  const auto list = owned(uq_v1_flex_list_create(nullptr));
  const auto dictionary = owned(uq_v1_flex_dict_create(nullptr));
  const auto types = owned(uq_v1_flex_enum_list_create(nullptr));
  // 2^33 times 2^33 is 2^66, which wraps to 0 in 64 bits, so a check of the wrapped product alone
  // would let `huge` pass.
  const std::uint64_t huge[] = {1ULL << 33, 1ULL << 33}, small[] = {2, 2};
  // Strides of 2 and 1 lay out two rows of two: the last element is at 2 + 1 = 3, within the four
  // numbers of `data`.
  const std::int64_t strides[] = {2, 1}, wild[] = {INT64_MIN, 1};
  const double data[4] = {};

  using Slot = uq_error**;
  // The case with UINT64_MAX dimensions must be refused before the extents are read, as `small`
  // has only two. The last two cases call `guarded` directly, once with a thrown value that is no
  // `std::exception`.
  const std::pair<std::function<void(Slot)>, const char*> cases[] = {
      {[&](Slot e) { uq_v1_ft_int64(nullptr, e); }, "Expected a value, but the handle is null."},
      {[&](Slot e) { uq_v1_ft_int64(reinterpret_cast<uq_flexible_type*>(list.get()), e); }, "of another kind"},
      {[&](Slot e) { uq_v1_ft_double(text.get(), e); }, "type Double, but found one of type String"},
      {[&](Slot e) { uq_v1_ft_create_from_cstring(nullptr, e); }, "the pointer is null"},
      {[&](Slot e) { uq_v1_flex_list_extract_element(list.get(), 0, e); }, "Index 0 is out of range"},
      {[&](Slot e) { uq_v1_flex_dict_extract_entry(dictionary.get(), 3, text.get(), text.get(), e); }, "Index 3"},
      {[&](Slot e) { uq_v1_flex_enum_list_add_element(types.get(), 3, e); }, "no value type with the code 3"},
      {[&](Slot e) { uq_v1_ndarray_create_from_data(2, huge, strides, data, e); }, "impossibly large"},
      {[&](Slot e) { uq_v1_ndarray_create_from_data(2, small, wild, data, e); }, "The stride"},
      {[&](Slot e) { uq_v1_ndarray_create_from_data(UINT64_MAX, small, strides, data, e); }, "at most 64 dimensions"},
      {[&](Slot e) { uq_v1_ndarray_create_from_data(2, small, strides, nullptr, e); }, "the pointer is null"},
      {[&](Slot e) { guarded(e, [] { throw 42; }); }, "unknown reason"},
      {[&](Slot e) { guarded(e, [] { throw std::bad_alloc(); }); }, "not enough memory"}};
  for (const auto& [misuse, message] : cases) {
    uq_error* error = nullptr;
    misuse(&error);
    ASSERT_NE(error, nullptr) << message;
    // The temporary owner keeps the error alive until the whole check is done, and then releases
    // it.
    EXPECT_THAT(uq_v1_error_message(owned(error).get()), testing::HasSubstr(message));
    // A null slot is allowed: the error is dropped, and nothing may be written through the
    // pointer.
    misuse(nullptr);
  }
  // Without a slot, a misused function still has to return something: a handle of the wrong kind
  // has size 0.
  EXPECT_EQ(uq_v1_flex_list_size(reinterpret_cast<uq_flex_list*>(text.get())), 0u);
  EXPECT_TRUE(uq_v1_ft_is_undefined(nullptr));
}

}  // namespace
}  // namespace quenfold::ulmoq
