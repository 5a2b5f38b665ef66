/*
 * Turns a caught exception into a QuenfoldError by rethrowing it: own errors pass unchanged,
 * standard ones keep their message. `error` must not be null.
 */
#include <quenfold/DataTables/_ResultType.hpp>

namespace quenfold {

QuenfoldError _asQuenfoldError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const QuenfoldError& own) {
    return own;
  } catch (const std::exception& other) {
    return QuenfoldError::generic(other.what());
  } catch (...) {
    return QuenfoldError::generic("Something other than an exception was thrown.");
  }
}

}  // namespace quenfold
