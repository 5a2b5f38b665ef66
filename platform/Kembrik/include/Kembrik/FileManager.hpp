#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Kembrik/URL.hpp>

namespace quenfold {

/// A fact about a file that `KBFileManager::resourceValue` can look up.
enum KBURLResourceKey { KBURLIsDirectoryKey, KBURLIsReadableKey };

/// Whether a folder's listing holds the names that start with a period.
enum class KBHiddenFiles { list, skip };

/// The file system. It follows symbolic links, has no state and can be used from any thread.
/// What fails throws a `KBError` that names the location.
class KBFileManager {
 public:
  /// The shared instance.
  [[nodiscard]] static const KBFileManager& defaultManager();

  /// Creates a folder and every missing folder above it. One that exists is no failure.
  void createDirectoryAtURL(const URL& url) const;
  /// A folder's direct entries, sorted by name.
  [[nodiscard]] std::vector<URL> contentsOfDirectoryAtURL(const URL& url,
                                                          KBHiddenFiles hidden = KBHiddenFiles::list) const;
  /// Whether the process may read the file or folder at `path`, as `readingFailureAtPath` finds.
  [[nodiscard]] bool isReadableFileAtPath(const std::string& path) const;
  /// Why the process cannot read the file or folder at `path`, as an `errno` value, or 0 if it can. It is found by
  /// opening the file, which tells what the system really refuses this thread (a permission, a limit on descriptors)
  /// where a check of the permission bits alone would not; a pipe is not waited on, and nothing is read.
  [[nodiscard]] int readingFailureAtPath(const std::string& path) const;
  /// The answer to `key`, or nothing if `url` is no file URL or leads nowhere.
  [[nodiscard]] std::optional<bool> resourceValue(const URL& url, KBURLResourceKey key) const;
};

/// A folder that only this process uses, ending in "/": mode 0700, under the system's temporary folder.
/// It is made on first use in each process (a forked child makes its own), and removed with all it holds when the
/// process exits through `exit` or a return from `main`; a process that a signal ends leaves it behind.
[[nodiscard]] const std::string& KBTemporaryDirectory();

/// `path` with a leading "~" or "~user" replaced by that home folder. Unchanged if there is no such user.
[[nodiscard]] std::string KBExpandingTildeInPath(const std::string& path);

}  // namespace quenfold
