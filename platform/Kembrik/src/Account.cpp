/*
 * Looks up one entry of the user database with the reentrant calls and copies its strings out,
 * since they point into the local buffer.
 */
#include "Account.hpp"

#include <string_view>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace quenfold::kembrik {

std::optional<Account> findAccount(const std::string& login) {
  std::vector<char> storage(1 << 16);
  passwd entry{};
  passwd* found = nullptr;
  if (login.empty())
    getpwuid_r(geteuid(), &entry, storage.data(), storage.size(), &found);
  else
    getpwnam_r(login.c_str(), &entry, storage.data(), storage.size(), &found);
  // An unknown login and a failed look-up both leave the pointer null.
  if (!found) return std::nullopt;

  // The comment field goes on with an office and telephone numbers.
  const std::string_view comment = entry.pw_gecos ? entry.pw_gecos : "";
  return Account{entry.pw_name, std::string(comment.substr(0, comment.find(','))), entry.pw_dir};
}

}  // namespace quenfold::kembrik
