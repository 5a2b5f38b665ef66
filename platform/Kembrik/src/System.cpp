/*
 * Keeps one system version for the whole process, which a scoped override can replace, and looks
 * up the user's full name.
 */
#include <atomic>

#include <Kembrik/System.hpp>
#include <Kembrik/Unicode.hpp>

#include "Account.hpp"

namespace quenfold {
namespace {

constinit std::atomic<KBSystemVersion> currentVersion{KBSystemVersion{10, 15}};

}  // namespace

KBSystemVersion KBSystemVersion::current() { return currentVersion; }

// The destructor puts back what this exchange returned, so overrides must end in the reverse order
// of their making.
KBSystemVersionOverride::KBSystemVersionOverride(KBSystemVersion version)
    : previous_(currentVersion.exchange(version)) {}

KBSystemVersionOverride::~KBSystemVersionOverride() { currentVersion = previous_; }

std::string KBFullUserName() {
  const auto account = kembrik::findAccount("");
  if (!account) return "";
  return kembrik::repairedUTF8(account->fullName.empty() ? account->login : account->fullName);
}

}  // namespace quenfold
