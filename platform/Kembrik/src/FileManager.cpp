#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <unistd.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/FileManager.hpp>

#include "Account.hpp"

namespace quenfold {
namespace {

namespace fs = std::filesystem;

std::string filePath(const URL& url) {
  if (!url.isFileURL()) throw KBError("The location '" + url.absoluteString() + "' is not a file URL.");
  return url.path();
}

class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code error;
    const fs::path shared = fs::temp_directory_path(error);
    path_ = URL(error ? fs::path("/tmp") : shared).appendingPathComponent("quenfold-XXXXXX").path();
    if (!mkdtemp(path_.data())) throw KBError::system("Cannot create the temporary folder '" + path_ + "'", errno);
    path_ += '/';
  }

  ~PrivateFolder() {
    std::error_code ignored;
    // A forked child that exits must leave its parent's folder alone.
    if (getpid() == owner_) fs::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_ = getpid();
};

}  // namespace

const KBFileManager& KBFileManager::defaultManager() {
  static constexpr KBFileManager manager;
  return manager;
}

void KBFileManager::createDirectoryAtURL(const URL& url) const {
  std::error_code error;
  fs::create_directories(filePath(url), error);
  if (error) throw KBError::system("Cannot create the folder '" + url.path() + "'", error.value());
}

std::vector<URL> KBFileManager::contentsOfDirectoryAtURL(const URL& url, KBHiddenFiles hidden) const {
  std::vector<URL> entries;
  std::error_code error;
  for (fs::directory_iterator entry(filePath(url), error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename();
    if (hidden == KBHiddenFiles::list || !name.starts_with('.')) entries.push_back(url.appendingPathComponent(name));
  }
  if (error) throw KBError::system("Cannot read the folder '" + url.path() + "'", error.value());
  std::ranges::sort(entries);
  return entries;
}

bool KBFileManager::isReadableFileAtPath(const std::string& path) const { return eaccess(path.c_str(), R_OK) == 0; }

std::optional<bool> KBFileManager::resourceValue(const URL& url, KBURLResourceKey key) const {
  if (!url.isFileURL()) return std::nullopt;
  std::error_code error;
  const fs::file_status status = fs::status(url.path(), error);
  if (error) return std::nullopt;
  return key == KBURLIsDirectoryKey ? fs::is_directory(status) : isReadableFileAtPath(url.path());
}

const std::string& KBTemporaryDirectory() {
  static const PrivateFolder folder;
  return folder.path();
}

std::string KBExpandingTildeInPath(const std::string& path) {
  if (!path.starts_with('~')) return path;
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::string login = path.substr(1, slash - 1);
  if (const char* home = std::getenv("HOME"); login.empty() && home && *home) return home + path.substr(slash);
  const auto account = kembrik::findAccount(login);
  return account ? account->home + path.substr(slash) : path;
}

}  // namespace quenfold
