/*
 * Builds the library's exceptions; the short constructor delegates to the full one with a default
 * domain and code 0.
 */
#include <system_error>
#include <utility>

#include <Kembrik/Error.hpp>

namespace quenfold {

KBError::KBError(const std::string& description) : KBError(description, "org.quenfold.platform", 0) {}

KBError::KBError(const std::string& description, std::string domain, std::int64_t code, KBErrorUserInfo userInfo)
    : std::runtime_error(description), domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

// With ENOENT, "Cannot read 'a'" becomes "Cannot read 'a': No such file or directory."
KBError KBError::system(const std::string& attempt, int code) {
  return {attempt + ": " + std::generic_category().message(code) + ".", std::string(KBSystemErrorDomain), code};
}

}  // namespace quenfold
