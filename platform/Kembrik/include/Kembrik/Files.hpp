#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Reading and writing the contents of files. What fails throws a `KBError` that names the file.
namespace quenfold::kembrik {

/// A regular file, open for reading. Folders, pipes and devices are refused, so a read never blocks for ever.
/// Several threads can read at once; a file that shrinks meanwhile gives an error, not a signal.
class InputFile {
 public:
  /// Opens the file at `path`.
  explicit InputFile(std::string path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  /// The path that was opened.
  [[nodiscard]] const std::string& path() const { return path_; }
  /// The size in bytes when the file was opened.
  [[nodiscard]] std::uint64_t size() const { return size_; }
  /// The open descriptor, for libraries that read by themselves. It stays this object's.
  [[nodiscard]] int descriptor() const { return descriptor_; }
  /// Fills `destination` with exactly `count` bytes from `offset` on.
  void read(std::uint64_t offset, char* destination, std::size_t count) const;

 private:
  std::string path_;
  int descriptor_;
  std::uint64_t size_ = 0;
};

/// Writes a file whole or not at all: the bytes go to a temporary file beside it, which `commit` renames. Until then
/// whatever was at the path is untouched. A new version of a file that was there is synced to the disk before it takes
/// the old one's place, so that not even a crash of the system loses both; a file that is new is left to the system
/// to write out, as any other. A replaced file keeps its permissions, a symbolic link is written through, and anything
/// that is not a regular file is refused.
class OutputFile {
 public:
  /// Starts a new version of the file at `path`, whose folder must exist.
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Discards what was written, unless it was committed.
  ~OutputFile();

  /// Appends `bytes`, unbuffered.
  void write(std::string_view bytes);
  /// Puts `bytes` at `offset`. Several threads can do so at once.
  void writeAt(std::uint64_t offset, std::string_view bytes) const;
  /// Makes the new version the file.
  void commit();

 private:
  std::string path_;
  std::string destination_;
  std::string temporary_;
  int descriptor_ = -1;
  bool replaces_ = false;
  std::uint64_t appended_ = 0;
};

/// The whole contents of a regular file.
[[nodiscard]] std::string readFile(const std::string& path);

/// Replaces the file at `path` by `contents`, as `OutputFile` does.
void writeFile(const std::string& path, std::string_view contents);

}  // namespace quenfold::kembrik
