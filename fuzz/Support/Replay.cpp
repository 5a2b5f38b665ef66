// Stands in for libFuzzer: runs the target once on each file of a folder.

#include <vector>

#include <fmt/core.h>

#include <Kembrik/FileManager.hpp>
#include <Kembrik/Files.hpp>

#include "Support/Fuzzing.hpp"

int main(int argumentCount, char** arguments) {
  using namespace quenfold;
  fuzz::require(argumentCount == 2, "the one argument is a folder of cases");
  const std::vector<URL> cases = KBFileManager::defaultManager().contentsOfDirectoryAtURL(arguments[1]);
  fuzz::require(!cases.empty(), "the folder holds cases");
  for (const URL& file : cases) {
    fmt::print(stderr, "{}\n", file.lastPathComponent());
    const std::string contents = kembrik::readFile(file.path());
    const std::vector<char> exactly(contents.begin(), contents.end());  // No spare bytes hide an overrun.
    fuzz::run({exactly.data(), exactly.size()});
  }
}
