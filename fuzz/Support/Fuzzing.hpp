#pragma once

#include <string>
#include <string_view>

/// A fuzz target is a file fuzz/<Name>Fuzzer.cpp that defines `quenfold::fuzz::run`, a line in fuzz/CMakeLists.txt, and
/// a folder fuzz/cases/<Name>/ with a few good inputs to start from and every input that once found a fault.
namespace quenfold::fuzz {

/// Tries one input. It catches the errors that bad input is meant to cause: whatever else is thrown is a fault.
void run(std::string_view input);

/// Puts `contents` into the file `name` of a private folder, and returns its path.
[[nodiscard]] std::string fileWith(std::string_view contents, std::string_view name = "input");

/// Ends the process with `claim` on standard error, unless it `holds`.
void require(bool holds, std::string_view claim);

}  // namespace quenfold::fuzz
