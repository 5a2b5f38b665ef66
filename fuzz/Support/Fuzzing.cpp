/*
 * Passes each input from libFuzzer's entry point to the target's `run`, and gives targets their
 * scratch file and their check. A failed check aborts the process, which no handler in a target
 * can catch.
 */
#include "Support/Fuzzing.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/core.h>

#include <Kembrik/FileManager.hpp>

namespace quenfold::fuzz {

std::string fileWith(std::string_view contents, std::string_view name) {
  const std::string path = KBTemporaryDirectory() + std::string(name);
  std::filesystem::remove(path);  // Some file systems wait for the disk when a file is overwritten.
  // Flushing first makes a failed write show in the stream's state before `fail` reads it.
  require(!(std::ofstream(path, std::ios::binary) << contents << std::flush).fail(), "the input can be written");
  return path;
}

void require(bool holds, std::string_view claim) {
  if (holds) return;
  fmt::print(stderr, "It does not hold that {}.\n", claim);
  std::abort();
}

}  // namespace quenfold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quenfold::fuzz::run({reinterpret_cast<const char*>(data), size});
  return 0;
}
