#include <system_error>

#include <Kembrik/FileManager.hpp>

#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {
namespace {

const KBFileManager& fileManager() { return KBFileManager::defaultManager(); }

/// What a file of `type` is called in a notice.
std::string_view kindOf(std::string_view type) {
  if (type == kTYTypeImage) return "image file";
  if (type == kTYTypeAudio) return "audio file";
  if (type == kTYTypeJSON) return "JSON file";
  if (type == kTYTypeText) return "text file";
  return "file";
}

/// Whether `url` is a folder that can be read. One that cannot is logged, with the reason.
bool isReadableFolder(const URL& url) {
  return fileManager().resourceValue(url, KBURLIsDirectoryKey).value_or(false) &&
         _FileUtilities::canRead(url, "folder");
}

}  // namespace

void _FileUtilities::prepareForWriting(const URL& url, bool isDirectory) {
  fileManager().createDirectoryAtURL(isDirectory ? url : url.deletingLastPathComponent());
}

std::vector<URL> _FileUtilities::getReadableSubdirectoriesOfDirectory(const URL& folder) {
  std::vector<URL> entries = fileManager().contentsOfDirectoryAtURL(folder, KBHiddenFiles::list);
  std::erase_if(entries, [](const URL& entry) { return !isReadableFolder(entry); });
  return entries;
}

std::vector<URL> _FileUtilities::getNonHiddenFilesInDirectory(const URL& folder) {
  return fileManager().contentsOfDirectoryAtURL(folder, KBHiddenFiles::skip);
}

std::string _FileUtilities::unreadableNotice(std::string_view kind, const URL& entry, int code) {
  return "Skipped " + std::string(kind) + " " + entry.path() +
         ", which cannot be read: " + std::generic_category().message(code) + ".";
}

bool _FileUtilities::canRead(const URL& entry, std::string_view kind) {
  const int failure = fileManager().readingFailureAtPath(entry.path());
  if (failure == 0) return true;
  log(unreadableNotice(kind, entry, failure), KBLogType::info);
  return false;
}

bool _FileUtilities::isReadableFile(const URL& file, std::string_view type) {
  const auto fileType = TYTypeCreatePreferredIdentifierForTag(kTYTagClassFilenameExtension, file.pathExtension());
  if (!fileType) return false;
  if (TYTypeConformsTo(*fileType, type)) return canRead(file, kindOf(type));
  log("Skipped file " + file.path() + ".", KBLogType::info);
  return false;
}

std::vector<URL> _FileUtilities::readableFiles(const URL& folder, std::string_view type) {
  std::vector<URL> entries = getNonHiddenFilesInDirectory(folder);
  std::erase_if(entries, [&](const URL& entry) { return !isReadableFile(entry, type); });
  return entries;
}

std::vector<URL> _FileUtilities::getReadableImageFilesInDirectory(const URL& folder) {
  return readableFiles(folder, kTYTypeImage);
}

std::vector<URL> _FileUtilities::getReadableTextFilesInDirectory(const URL& folder) {
  return readableFiles(folder, kTYTypeText);
}

std::vector<URL> _FileUtilities::getReadableAudioFilesInDirectory(const URL& folder) {
  return readableFiles(folder, kTYTypeAudio);
}

std::vector<URL> _FileUtilities::getReadableJsonFilesInDirectory(const URL& location) {
  if (isReadableFile(location, kTYTypeJSON)) return {location};
  return readableFiles(location, kTYTypeJSON);
}

LabeledFiles _FileUtilities::collectFilesLabeledByDirectoryName(const URL& folder, std::string_view type) {
  std::vector<URL> labelFolders = getReadableSubdirectoriesOfDirectory(folder);
  if (labelFolders.empty()) labelFolders.push_back(folder);
  LabeledFiles files;
  for (const URL& labelFolder : labelFolders) files[labelFolder.lastPathComponent()] = readableFiles(labelFolder, type);
  return files;
}

LabeledFiles _FileUtilities::collectFilesLabeledByFileName(const URL& folder, std::string_view type) {
  LabeledFiles files;
  for (const URL& file : readableFiles(folder, type)) {
    // A file that got this far has an extension and is not hidden, so something stands before its first period.
    const std::string name = file.lastPathComponent();
    files[name.substr(0, name.find('.'))].push_back(file);
  }
  return files;
}

}  // namespace quenfold
