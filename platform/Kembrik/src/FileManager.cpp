/*
 * Answers file-system questions, gives each process a private temporary folder and expands a
 * leading tilde in paths. Creating and listing folders throw for a URL that is no file URL, while
 * `resourceValue` answers nothing. The temporary folder hangs on one atomic pointer that all
 * threads share: the first request makes the folder, and normal exit removes it. A fork copies
 * that pointer, so the process id stored beside the path decides who may use or remove the folder.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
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

/// A folder of one process's own. It is never destroyed, since callers keep references to its path.
struct PrivateFolder {
  std::string path;
  pid_t owner = 0;
};

/// The calling process's folder, if it has made one. A forked child finds its parent's here, and makes its own.
constinit std::atomic<PrivateFolder*> currentFolder = nullptr;

PrivateFolder* newFolder() {
  std::error_code error;
  const fs::path shared = fs::temp_directory_path(error);
  // `mkdtemp` overwrites the six X's in place, so `path` holds the final name afterwards.
  std::string path = URL(error ? fs::path("/tmp") : shared).appendingPathComponent("quenfold-XXXXXX").path();
  if (!mkdtemp(path.data())) throw KBError::system("Cannot create the temporary folder '" + path + "'", errno);
  return new PrivateFolder{path + '/', getpid()};
}

/// Removes the folder of the process that exits; a forked child's exit leaves its parent's folder alone.
struct FolderRemoval {
  FolderRemoval() = default;
  FolderRemoval(const FolderRemoval&) = delete;
  FolderRemoval& operator=(const FolderRemoval&) = delete;
  ~FolderRemoval() {
    const PrivateFolder* folder = currentFolder.load();
    std::error_code ignored;
    if (folder != nullptr && folder->owner == getpid()) fs::remove_all(folder->path, ignored);
  }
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
  // A failed step ends the loop, and the check after it throws, so a listing that was cut short is
  // not returned as complete.
  for (fs::directory_iterator entry(filePath(url), error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename();
    if (hidden == KBHiddenFiles::list || !name.starts_with('.')) entries.push_back(url.appendingPathComponent(name));
  }
  if (error) throw KBError::system("Cannot read the folder '" + url.path() + "'", error.value());
  // The system lists entries in no particular order; sorting makes the result repeatable.
  std::ranges::sort(entries);
  return entries;
}

bool KBFileManager::isReadableFileAtPath(const std::string& path) const { return readingFailureAtPath(path) == 0; }

int KBFileManager::readingFailureAtPath(const std::string& path) const {
  // Opening the file lets the system itself decide on access. O_NONBLOCK keeps a pipe without a
  // writer from blocking the call, and O_NOCTTY keeps a terminal from becoming the controlling
  // one.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return errno;
  close(descriptor);
  return 0;
}

std::optional<bool> KBFileManager::resourceValue(const URL& url, KBURLResourceKey key) const {
  if (!url.isFileURL()) return std::nullopt;
  std::error_code error;
  // Links are followed, so a link to a folder counts as a folder.
  const fs::file_status status = fs::status(url.path(), error);
  if (error) return std::nullopt;
  return key == KBURLIsDirectoryKey ? fs::is_directory(status) : isReadableFileAtPath(url.path());
}

const std::string& KBTemporaryDirectory() {
  // A forked child inherits this object once it is constructed and destroys it at its own exit,
  // hence the owner check in the destructor.
  static const FolderRemoval removal;
  const pid_t process = getpid();
  PrivateFolder* folder = currentFolder.load(std::memory_order_acquire);
  while (folder == nullptr || folder->owner != process) {
    PrivateFolder* made = newFolder();
    // On failure the exchange loads the pointer now in place into `folder`, and the loop tests its
    // owner again. In a forked child it replaces the parent's record, which stays allocated.
    if (currentFolder.compare_exchange_strong(folder, made, std::memory_order_acq_rel)) return made->path;
    std::error_code ignored;  // another thread made one first
    fs::remove(made->path, ignored);
    delete made;
  }
  return folder->path;
}

std::string KBExpandingTildeInPath(const std::string& path) {
  if (!path.starts_with('~')) return path;
  // For "~ann/x" the slash is at 4, the login is "ann" and "/x" is kept; for a lone "~" both login
  // and remainder are empty.
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::string login = path.substr(1, slash - 1);
  // HOME serves only the bare tilde; if it is unset or empty, the user database decides.
  if (const char* home = std::getenv("HOME"); login.empty() && home && *home) return home + path.substr(slash);
  const auto account = kembrik::findAccount(login);
  return account ? account->home + path.substr(slash) : path;
}

}  // namespace quenfold
