#pragma once

#include <optional>
#include <string>

namespace quenfold::kembrik {

/// An entry of the system's user database.
struct Account {
  std::string login;
  std::string fullName;
  std::string home;
};

/// The account with that login name; for the empty name, that of the user who runs the process.
[[nodiscard]] std::optional<Account> findAccount(const std::string& login);

}  // namespace quenfold::kembrik
