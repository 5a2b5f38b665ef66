#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace quenfold::test {

/// A new, empty folder that goes away with this object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  /// A folder that every user may enter and list, right under the system's temporary folder, for what a test reads as
  /// another user: those of `TemporaryFolder()` lie in the process's own folder, which only its user may enter.
  [[nodiscard]] static TemporaryFolder forEveryone();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  [[nodiscard]] std::string path() const { return path_; }

  /// The path of `name` inside the folder.
  [[nodiscard]] std::string operator/(std::string_view name) const { return path_ / name; }

  /// Writes a file, with the folders that lead to it, and returns its path.
  std::string write(std::string_view name, std::string_view contents) const;

 private:
  explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
};

}  // namespace quenfold::test
