#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include <Kembrik/Error.hpp>
#include <Kembrik/Parallel.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {
namespace {

/// Whether `file` is named as an image. A file named as another known kind is logged as skipped.
bool isNamedAsImage(const URL& file) {
  const auto type = TYTypeCreatePreferredIdentifierForTag(kTYTagClassFilenameExtension, file.pathExtension());
  if (!type) return false;
  if (TYTypeConformsTo(*type, kTYTypeImage)) return true;
  log("Skipped file " + file.path() + ".", KBLogType::info);
  return false;
}

/// The files of `folder` that are named as images, whether they can be read or not, so that the check of each says
/// why one cannot.
std::vector<URL> imagesIn(const URL& folder) {
  std::vector<URL> entries = _FileUtilities::getNonHiddenFilesInDirectory(folder);
  std::erase_if(entries, [](const URL& entry) { return !isNamedAsImage(entry); });
  return entries;
}

/// The images of each label of `source`, in either layout, as `_FileUtilities` collects files but for their check.
LabeledFiles imagesByLabelOf(const _ImageDataSource& source) {
  LabeledFiles images;
  if (source.layout() == _ImageDataSource::Layout::labeledDirectories) {
    std::vector<URL> labelFolders = _FileUtilities::getReadableSubdirectoriesOfDirectory(source.folder());
    if (labelFolders.empty()) labelFolders.push_back(source.folder());
    for (const URL& labelFolder : labelFolders) images[labelFolder.lastPathComponent()] = imagesIn(labelFolder);
    return images;
  }
  for (const URL& file : imagesIn(source.folder())) {
    // A file that got this far has an extension and is not hidden, so something stands before its first period.
    const std::string name = file.lastPathComponent();
    images[name.substr(0, name.find('.'))].push_back(file);
  }
  return images;
}

}  // namespace

bool _ImageUtilities::isReadableImage(const URL& file) {
  const std::optional<PXImageSource> source = PXImageSourceCreateWithURL(file);
  return source && PXImageSourceCopyPropertiesAtIndex(*source, 0);
}

std::vector<URL> _ImageUtilities::validateImageURLs(const std::vector<URL>& files) {
  // The files are checked in parallel, each decoded as cheaply as its format allows, and logged in order.
  std::vector<std::optional<KBError>> refusals(files.size());
  kembrik::parallelFor(files.size(), [&](std::size_t index) {
    try {
      PXImageSource(files[index]).verify();
    } catch (const KBError& error) {
      refusals[index] = error;
    }
  });
  std::vector<URL> usable;
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (!refusals[index]) {
      usable.push_back(files[index]);
      continue;
    }
    // A file that does not decode is a malformatted image, after its reason, as an unusable sound is; one that cannot
    // be read, or that memory runs out for, is said to be skipped for its reason alone.
    const KBError& refusal = *refusals[index];
    if (refusal.domain() == PXImageSourceMalformedDomain) {
      log(refusal.what(), KBLogType::info);
      log("Skipped malformatted image file " + files[index].path() + ".", KBLogType::info);
    } else {
      log(std::string(refusal.what()) + " It is skipped.", KBLogType::info);
    }
  }
  return usable;
}

LabeledFiles _ImageUtilities::usableImages(LabeledFiles images) {
  std::size_t invalidCount = 0;
  for (auto& [label, files] : images) {
    const std::size_t listedCount = files.size();
    files = validateImageURLs(files);
    invalidCount += listedCount - files.size();
  }

  bool isComplete = true;
  for (const auto& [label, files] : images) {
    if (!files.empty()) continue;
    log("No training data found for label '" + label + "'.", KBLogType::error);
    isComplete = false;
  }
  if (!isComplete)
    throw QuenfoldError::generic("No training data found. " + std::to_string(invalidCount) + " invalid files found.");
  return images;
}

LabeledFiles _ImageUtilities::getImageURLsAndLabels(const _ImageDataSource& source) {
  return usableImages(imagesByLabelOf(source));
}

std::vector<URL> _ImageUtilities::getImageURLs(const URL& folder, const std::optional<URL>& annotations) {
  const std::vector<URL> subfolders = _FileUtilities::getReadableSubdirectoriesOfDirectory(folder);
  if (subfolders.empty()) {
    const auto place = [](const URL& file) { return file.resolvingSymlinksInPath().path(); };
    const std::optional<std::string> annotationPlace = annotations ? std::optional(place(*annotations)) : std::nullopt;
    std::vector<URL> images = _FileUtilities::getNonHiddenFilesInDirectory(folder);
    std::erase_if(images, [&](const URL& entry) { return place(entry) == annotationPlace || !isNamedAsImage(entry); });
    if (images.empty()) throw QuenfoldError::generic("No readable image files in " + folder.path());
    return images;
  }
  std::vector<URL> entries;
  for (const URL& subfolder : subfolders)
    std::ranges::copy(_FileUtilities::getNonHiddenFilesInDirectory(subfolder), std::back_inserter(entries));
  return entries;
}

}  // namespace quenfold
