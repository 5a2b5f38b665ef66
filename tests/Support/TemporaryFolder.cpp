#include "Support/TemporaryFolder.hpp"

#include <atomic>
#include <fstream>

#include <Kembrik/FileManager.hpp>

namespace quenfold::test {

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> made = 0;
  path_ = KBTemporaryDirectory() + "test-" + std::to_string(++made);
  std::filesystem::create_directory(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(std::string_view name, std::string_view contents) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
  return file;
}

}  // namespace quenfold::test
