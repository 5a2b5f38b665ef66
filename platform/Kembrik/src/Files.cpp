/*
 * Reads regular files by offset, and writes them through a temporary file that is renamed over the
 * destination. The `OutputFile` constructor creates that file, `write` and `writeAt` fill it, and
 * `commit` moves it into place; without a commit the destructor deletes it and an existing file
 * keeps its contents. Links are resolved first, so the file they lead to is replaced and not the
 * link. Transfers resume after short counts and interrupted calls.
 */
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>

namespace quenfold::kembrik {
namespace {

namespace fs = std::filesystem;

KBError readFailure(const std::string& path, int code) { return KBError::system("Cannot read '" + path + "'", code); }

KBError writeFailure(const std::string& path, int code) { return KBError::system("Cannot write '" + path + "'", code); }

/// Where the links at `path` lead, whether or not a file is there yet.
fs::path followingLinks(const std::string& path) {
  constexpr int mostLinks = 40;
  fs::path reached = path;
  // The bound ends a cycle of links, which is then reported as ELOOP.
  for (int links = 0; links < mostLinks; ++links) {
    std::error_code notALink;
    const fs::path target = fs::read_symlink(reached, notALink);
    if (notALink) return reached;
    // A relative target starts from the link's folder, so "/a/b" leading to "c/d" gives "/a/c/d";
    // an absolute one replaces the whole path.
    reached = reached.parent_path() / target;
  }
  throw writeFailure(path, ELOOP);
}

}  // namespace

// Opening without blocking lets a pipe reach the check for a regular file instead of hanging until
// a writer comes.
InputFile::InputFile(std::string path)
    : path_(std::move(path)), descriptor_(open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  if (descriptor_ < 0) throw readFailure(path_, errno);
  struct stat status{};
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    close(descriptor_);
    throw KBError("Cannot read '" + path_ + "': it is not a regular file.");
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() { close(descriptor_); }

void InputFile::read(std::uint64_t offset, char* destination, std::size_t count) const {
  for (std::size_t done = 0; done < count;) {
    // `pread` leaves the descriptor's position alone, so reads at different offsets do not disturb
    // one another.
    const ssize_t got = pread(descriptor_, destination + done, count - done, static_cast<off_t>(offset + done));
    if (got == 0) throw KBError("Cannot read '" + path_ + "': it ends sooner than expected.");
    if (got < 0 && errno != EINTR) throw readFailure(path_, errno);
    if (got > 0) done += static_cast<std::size_t>(got);
  }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), destination_(followingLinks(path_)) {
  struct stat existing{};
  replaces_ = stat(destination_.c_str(), &existing) == 0;
  if (replaces_ && !S_ISREG(existing.st_mode)) throw KBError("Cannot write '" + path_ + "': it is not a regular file.");
  // A rename needs permission on the folder only, so without this check a write-protected file
  // would be replaced.
  if (replaces_ && eaccess(destination_.c_str(), W_OK) != 0) throw writeFailure(path_, errno);

  std::random_device entropy;
  // The temporary file sits beside the destination because a rename cannot cross file systems.
  temporary_ = fs::path(destination_).replace_filename(fmt::format(".quenfold-{:08x}{:08x}", entropy(), entropy()));
  const mode_t mode = replaces_ ? existing.st_mode & 0777 : 0666;
  // O_EXCL makes the call fail if the name is taken, so no other file is overwritten.
  descriptor_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor_ < 0) throw writeFailure(path_, errno);
  if (replaces_) fchmod(descriptor_, mode);  // The umask may have taken bits away.
}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

// Appends after earlier `write` calls; `writeAt` does not move this position.
void OutputFile::write(std::string_view bytes) {
  writeAt(appended_, bytes);
  appended_ += bytes.size();
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) const {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = pwrite(descriptor_, &bytes[done], bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno != EINTR) throw writeFailure(path_, errno);
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  // Large pieces of a file that `commit` syncs start for the disk now, which leaves it less to wait for.
  if (replaces_ && bytes.size() >= 1 << 18)
    sync_file_range(descriptor_, static_cast<off_t>(offset), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
}

void OutputFile::commit() {
  // Syncing before the rename keeps a crash from leaving the old name on unwritten data; a new
  // file skips that wait. The descriptor becomes -1 before it is closed, so the destructor does
  // not close it again.
  if ((replaces_ && fsync(descriptor_) != 0) || close(std::exchange(descriptor_, -1)) != 0 ||
      rename(temporary_.c_str(), destination_.c_str()) != 0)
    throw writeFailure(path_, errno);
  // An empty name tells the destructor that nothing is left to delete.
  temporary_.clear();
}

std::string readFile(const std::string& path) {
  const InputFile file(path);
  std::string contents(file.size(), '\0');
  file.read(0, contents.data(), contents.size());
  return contents;
}

void writeFile(const std::string& path, std::string_view contents) {
  OutputFile file(path);
  file.write(contents);
  file.commit();
}

}  // namespace quenfold::kembrik
