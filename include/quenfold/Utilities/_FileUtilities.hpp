#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <Kembrik/URL.hpp>
#include <Tolvane/UniformTypes.hpp>

namespace quenfold {

/// The files of each label.
using LabeledFiles = std::map<std::string, std::vector<URL>>;

/// Finds the files that a trainer can use, and makes the folders that a written file needs.
///
/// Listings are sorted by name and never enter subfolders. A `type` is a uniform type such as `kTYTypeImage`. A folder
/// that cannot be listed or made throws the platform's `KBError`; a file that is of no use is never an error, and a
/// file or a subfolder that cannot be read is left out with a notice in the log that names it and the reason.
struct _FileUtilities {
  /// Creates the folder at `url`, or for a file the folder that holds it, with every missing folder above it.
  static void prepareForWriting(const URL& url, bool isDirectory);

  /// The readable folders in a folder, hidden ones included. Each folder that cannot be read is logged as `canRead`
  /// says.
  [[nodiscard]] static std::vector<URL> getReadableSubdirectoriesOfDirectory(const URL& folder);
  /// The files and folders in a folder whose names do not start with a period.
  [[nodiscard]] static std::vector<URL> getNonHiddenFilesInDirectory(const URL& folder);

  /// Whether `entry`, a `kind` such as "text file" or "folder", can be read, as opening it tells. One that cannot is
  /// logged at the level "info" as skipped, with the system's reason, such as "Skipped text file /notes/a.txt, which
  /// cannot be read: Permission denied.".
  [[nodiscard]] static bool canRead(const URL& entry, std::string_view kind);
  /// The notice of `canRead` for an `entry` that failed with `code`, an `errno` value, for readers that meet such a
  /// failure later, when they open the file themselves.
  [[nodiscard]] static std::string unreadableNotice(std::string_view kind, const URL& entry, int code);

  /// Whether `file` is readable and its extension is one of `type`. A file of another known type is logged as skipped,
  /// and one of `type` that cannot be read as `canRead` says, as an image, audio, JSON or text file.
  [[nodiscard]] static bool isReadableFile(const URL& file, std::string_view type);
  /// The entries of `folder` that are not hidden and pass `isReadableFile`.
  [[nodiscard]] static std::vector<URL> readableFiles(const URL& folder, std::string_view type);

  /// @name The `readableFiles` of one type
  /// @{

  /// The `readableFiles` of `folder` that are images, texts or audio files.
  [[nodiscard]] static std::vector<URL> getReadableImageFilesInDirectory(const URL& folder);
  [[nodiscard]] static std::vector<URL> getReadableTextFilesInDirectory(const URL& folder);
  [[nodiscard]] static std::vector<URL> getReadableAudioFilesInDirectory(const URL& folder);
  /// @}

  /// `location` itself if it is a readable JSON file, and otherwise the readable JSON files in it.
  [[nodiscard]] static std::vector<URL> getReadableJsonFilesInDirectory(const URL& location);

  /// The `readableFiles` of each subfolder under that subfolder's name, even if there are none. A folder without
  /// subfolders is itself the only label.
  [[nodiscard]] static LabeledFiles collectFilesLabeledByDirectoryName(const URL& folder, std::string_view type);
  /// The `readableFiles` of `folder`, each under its name up to the first period: "cat.1.jpg" is a "cat".
  [[nodiscard]] static LabeledFiles collectFilesLabeledByFileName(const URL& folder, std::string_view type);
};

}  // namespace quenfold
