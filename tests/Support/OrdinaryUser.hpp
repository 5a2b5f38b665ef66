#pragma once

#include <functional>
#include <string>

namespace quenfold::test {

/// Gives every folder at and under `path` the mode 0755 and every file 0644, so that an ordinary user may read them
/// all; a test then locks what it means to.
void openToEveryone(const std::string& path);

/// What `action` prints on standard output, run in a child process as an ordinary user: the user nobody (65534) where
/// the tests run as root, who would read past any permission, and otherwise the user who runs them. What it throws is
/// printed after, as "Threw: " and its message. The test fails if the child cannot become that user or does not end.
[[nodiscard]] std::string outputAsOrdinaryUser(const std::function<void()>& action);

}  // namespace quenfold::test
