/*
 * Turns exceptions into error handles, converts text and path arguments, and releases handles of
 * every kind. `guarded` calls `reportCurrentException` from its catch block; if building that
 * error fails too, a static error takes its place.
 */
#include "Interface/Handle.hpp"

#include <new>

#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq {
namespace {

constexpr const char* outOfMemoryMessage = "There is not enough memory for this operation.";

/// The error that is handed out when not even an error can be allocated. It is never released.
uq_error* lastResort() noexcept {
  static uq_error error("Out of memory.");  // short enough to need no allocation
  return &error;
}

// Must run while an exception is being handled, because a bare `throw` ends the program otherwise.
// The two memory errors are caught before `std::exception`, from which both derive.
std::string currentMessage() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return outOfMemoryMessage;
  } catch (const std::length_error&) {
    return outOfMemoryMessage;
  } catch (const std::exception& exception) {
    return reasonOf(exception);
  } catch (...) {
    return "The operation failed for an unknown reason.";
  }
}

}  // namespace

std::string textOf(const char* text) {
  if (!text) throw Error("Expected a text, but the pointer is null.");
  return kembrik::repairedUTF8(text);
}

std::string pathOf(const char* path) {
  if (!path) throw Error("Expected a path, but the pointer is null.");
  return path;
}

void reportCurrentException(uq_error** slot) noexcept {
  // Without a slot the message is dropped, and the caller sees only the zero result.
  if (!slot) return;
  try {
    *slot = new uq_error(currentMessage());
  } catch (...) {
    *slot = lastResort();
  }
}

}  // namespace quenfold::ulmoq

using namespace quenfold::ulmoq;

// The text belongs to the error handle and ends with it. Null is returned for a null handle or one
// of another kind.
const char* uq_v1_error_message(const uq_error* error) {
  const std::string* message = valueIfValid(error);
  return message ? message->c_str() : nullptr;
}

void uq_v1_release(void* handle) {
  // The static error was not made with `new`, so it must not be deleted. A null handle is allowed
  // and does nothing.
  if (handle != lastResort()) delete static_cast<Handle*>(handle);
}
