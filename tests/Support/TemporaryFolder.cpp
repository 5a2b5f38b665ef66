/*
 * Creates folders for tests, fills them with files and deletes them with everything inside when
 * their object goes.
 */
#include "Support/TemporaryFolder.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <Kembrik/FileManager.hpp>

namespace quenfold::test {

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> made = 0;
  // The atomic counter gives each object in the process its own number, across threads too.
  path_ = KBTemporaryDirectory() + "test-" + std::to_string(++made);
  std::filesystem::create_directory(path_);
}

TemporaryFolder TemporaryFolder::forEveryone() {
  std::string path = std::filesystem::temp_directory_path() / "quenfold-test-XXXXXX";
  if (mkdtemp(path.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp", path, {errno, std::generic_category()});
  // mkdtemp has replaced the X's in place and made the folder for its owner alone, so it is opened
  // to others here.
  std::filesystem::permissions(path, std::filesystem::perms(0755));
  return TemporaryFolder(std::filesystem::path(path));
}

TemporaryFolder::~TemporaryFolder() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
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
