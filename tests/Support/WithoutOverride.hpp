#pragma once

#include <exception>
#include <thread>
#include <utility>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quenfold::test {

/// Runs `action` on a thread of its own that may not pass by the permissions of files, as an administrator could, and
/// rethrows what it throws. So a folder without write permission refuses writes even to a test run as root.
template <class Action>
void withoutOverridingPermissions(Action&& action) {
  std::exception_ptr thrown;
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    syscall(SYS_capget, &header, data);
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      data[capability / 32].effective &= ~(1U << (capability % 32));
    syscall(SYS_capset, &header, data);  // on this thread alone
    try {
      std::forward<Action>(action)();
    } catch (...) {
      thrown = std::current_exception();
    }
  }).join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace quenfold::test
