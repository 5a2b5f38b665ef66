#pragma once

#include <exception>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quenfold::test {

/// The message of the `Error` that `action` throws. The test fails if it throws none, or another kind.
template <class Error = std::exception, class Action>
std::string messageOf(Action&& action) {
  try {
    static_cast<void>(action());
  } catch (const Error& error) {
    return error.what();
  }
  ADD_FAILURE() << "Nothing was thrown.";
  return "";
}

/// What `action` prints on standard output.
template <class Action>
std::string outputOf(Action&& action) {
  testing::internal::CaptureStdout();
  try {
    static_cast<void>(action());
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace quenfold::test
