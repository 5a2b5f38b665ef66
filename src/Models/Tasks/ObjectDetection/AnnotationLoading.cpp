// The annotated images of the object detector's data sources.

#include <algorithm>
#include <set>

#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectionDataSource.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

constexpr const char* malformedFile = "Annotation file contains 0 entries or has incorrect format.";

/// Where `url` really is, whatever links and spellings lead there.
std::string placeOf(const URL& url) { return url.resolvingSymlinksInPath().path(); }

/// The readable JSON files in `folder`, without a word about its other files. The folder holds the images, whose
/// listing tells which of those are left out.
std::vector<URL> jsonFilesAmongImages(const URL& folder) {
  std::vector<URL> files = _FileUtilities::getNonHiddenFilesInDirectory(folder);
  std::erase_if(files, [](const URL& file) {
    const auto type = TYTypeCreatePreferredIdentifierForTag(kTYTagClassFilenameExtension, file.pathExtension());
    return !type || !TYTypeConformsTo(*type, kTYTypeJSON) || !_FileUtilities::isReadableFile(file, kTYTypeJSON);
  });
  return files;
}

/// The JSON files at `location`: the file itself, or those in the folder.
std::vector<URL> annotationFilesAt(const URL& location, const URL& imageFolder) {
  return placeOf(location) == placeOf(imageFolder) ? jsonFilesAmongImages(location)
                                                   : _FileUtilities::getReadableJsonFilesInDirectory(location);
}

/// The file of `annotationFilesAt`, of which there has to be one.
URL theAnnotationFile(const std::vector<URL>& files) {
  if (files.empty())
    throw QuenfoldError::generic(
        "Unable to find any readable JSON files. Expecting one JSON file with object annotations.");
  if (files.size() > 1)
    throw QuenfoldError::generic("Expecting one JSON file with object annotations, found " +
                                 std::to_string(files.size()) + ".");
  return files.front();
}

/// Where a record's image is, with every link resolved, so that it meets the folder's listing however that was
/// reached.
std::string resolvedPathOf(const URL& folder, const std::string& name) {
  return folder.appendingPathComponent(name).resolvingSymlinksInPath().path();
}

/// Gives the column of a property the name `defaultName`, searching for it unless the caller named it, and throws
/// `QuenfoldError::type` with `context` if there is none.
void settleColumn(VxDataTable& table, const std::optional<std::string>& given, const URL& folder, ValueType type,
                  const std::string& defaultName, bool (*validateContent)(const VxDataValue&, const URL&),
                  const std::string& context) {
  const std::string name =
      given ? *given : _ImageUtilities::findColumnWithNonDefaultName(table, folder, type, defaultName, validateContent);
  if (name != defaultName) table.renameColumn(name, defaultName);
  _ValidationUtilities::validateTableFormat(table, context, {defaultName});
}

/// The resolved path of the image that each record names; nothing for a record without a name.
std::vector<std::optional<std::string>> imagePathsOf(const VxUntypedColumn& names, const URL& folder) {
  std::vector<std::optional<std::string>> paths;
  for (const VxDataValue& name : names) {
    if (!name.isValid()) {
      paths.emplace_back();
      continue;
    }
    const auto text = name.stringValue();
    if (!text) throw QuenfoldError::type(malformedFile);
    paths.emplace_back(resolvedPathOf(folder, *text));
  }
  return paths;
}

/// Says which of the records of the annotation `file` are left out for want of an image among the `listed` images of
/// `folder`, each by its number from 0 and by the image it names, if any. Their `paths` are those of `imagePathsOf`.
void reportRecordsWithoutImages(const URL& file, const URL& folder, const std::vector<URL>& listed,
                                const VxUntypedColumn& names, const std::vector<std::optional<std::string>>& paths) {
  std::set<std::string> images;
  for (const URL& image : listed) images.insert(placeOf(image));
  for (std::size_t row = 0; row < paths.size(); ++row) {
    const std::string record = "Record " + std::to_string(row) + " of the annotation file '" + file.path() + "' ";
    if (!paths[row])
      log(record + "names no image; the record is left out.", KBLogType::info);
    else if (!images.contains(*paths[row]))
      log(record + "names the image '" + names[static_cast<std::int64_t>(row)].stringValue().value_or("") +
              "', which is not an image in '" + folder.path() + "'; the record is left out.",
          KBLogType::info);
  }
}

std::vector<std::string> resolvedPathsOf(const std::vector<URL>& files) {
  std::vector<std::string> paths;
  for (const URL& file : files) paths.push_back(file.resolvingSymlinksInPath().path());
  return paths;
}

/// Those of `listed` that a record names by its resolved path among `named`, once they are found usable. Each is
/// checked, and named in a notice, by its own path, not by where its links lead.
std::vector<URL> usableNamedImages(std::vector<URL> listed, const VxUntypedColumn& named) {
  std::set<std::string> paths;
  for (const VxDataValue& path : named)
    if (const auto text = path.stringValue()) paths.insert(*text);
  std::erase_if(listed, [&](const URL& file) { return !paths.contains(placeOf(file)); });
  return _ImageUtilities::validateImageURLs(listed);
}

}  // namespace

VxDataTable _ImageUtilities::withUsableImages(const VxDataTable& table, const std::string& imageColumn) {
  std::vector<std::string> named;  // each once, in the order of the rows
  std::set<std::string> seen;
  for (const VxDataValue& cell : table[imageColumn])
    if (const auto text = cell.stringValue(); text && seen.insert(*text).second) named.push_back(*text);
  std::vector<URL> files;
  for (const std::string& text : named) files.push_back(URL::fromStringOrPath(text));
  const std::vector<URL> usable = validateImageURLs(files);
  if (usable.size() == files.size()) return table;
  std::vector<std::string> unusable;
  for (std::size_t index = 0, kept = 0; index < files.size(); ++index) {
    if (kept < usable.size() && usable[kept].absoluteString() == files[index].absoluteString()) {
      ++kept;
      continue;
    }
    unusable.push_back(named[index]);
  }
  return table.exclude(VxUntypedColumn(unusable), imageColumn);
}

VxDataTable _ImageUtilities::getImageURLsAndObjectAnnotations(const _ObjectDetectionDataSource& source,
                                                              const std::optional<std::string>& imageColumnName,
                                                              const std::optional<std::string>& labelColumnName) {
  const URL& folder = source.imageFolder();
  const URL annotationFile = theAnnotationFile(annotationFilesAt(source.annotationLocation(), folder));
  VxDataTable table(annotationFile);
  settleColumn(table, imageColumnName, folder, ValueType::string, defaultFileNameColumnName, validateImageContent,
               "ImageFileName");
  settleColumn(table, labelColumnName, folder, ValueType::sequence, defaultAnnotationColumnName,
               validateAnnotationContent, "Annotation");

  // A property of the records that bears the name of the path is replaced, as the images are found by the path alone.
  const std::vector<std::optional<std::string>> paths = imagePathsOf(table[defaultFileNameColumnName], folder);
  table.setColumn(paths, defaultImagePathColumnName);
  const std::vector<URL> listed = getImageURLs(folder, annotationFile);
  reportRecordsWithoutImages(annotationFile, folder, listed, table[defaultFileNameColumnName], paths);
  const VxDataTable images{
      {defaultImagePathColumnName, resolvedPathsOf(usableNamedImages(listed, table[defaultImagePathColumnName]))}};
  const VxDataTable joined = table.join(images, {defaultImagePathColumnName});
  if (!joined.isValid() || joined.size().rows == 0)
    throw QuenfoldError::generic("Empty table from specified data source");
  return joined;
}

std::string _ImageUtilities::findColumnWithNonDefaultName(
    const VxDataTable& table, const URL& directoryURL, VxDataValue::ValueType columnType,
    const std::string& defaultName, kembrik::FunctionRef<bool(const VxDataValue&, const URL&)> validateContent) {
  const std::int64_t rows = table.size().rows;
  if (rows < 1) throw QuenfoldError::type(malformedFile);
  const auto names = table.columnNames();
  if (std::ranges::find(names, defaultName) != names.end()) return defaultName;

  std::vector<std::pair<std::string, VxUntypedColumn>> columns;
  for (const std::string& name : names) columns.emplace_back(name, table[name]);
  const std::int64_t searched =
      std::max(std::min(rows, minRowCountOfAnnotationDataToSearch),
               static_cast<std::int64_t>(static_cast<double>(rows) * maxPortionOfAnnotationDataToSearch));
  for (std::int64_t row = 0; row < searched; ++row)
    for (const auto& [name, column] : columns)
      if (const VxDataValue cell = column[row]; cell.type() == columnType && validateContent(cell, directoryURL))
        return name;
  throw QuenfoldError::type(
      "Could not automatically identify the json property used to describe filenames. Please check your annotation "
      "file contains valid filenames, for example: " +
      defaultName + ":image1.jpg.");
}

bool _ImageUtilities::validateImageContent(const VxDataValue& value, const URL& directoryURL) {
  const auto name = value.stringValue();
  return name && isReadableImage(URL(directoryURL.appendingPathComponent(*name).path()));
}

bool _ImageUtilities::validateAnnotationContent(const VxDataValue& value, const URL&) {
  const auto objects = value.sequenceValue();
  if (!objects || objects->count() == 0) return false;
  const auto first = (*objects)[0].dictionaryValue();
  if (!first) return false;
  const auto label = (*first)[VxDataValue("label")];
  const auto coordinates = (*first)[VxDataValue("coordinates")];
  return label && coordinates && label->stringValue() && coordinates->dictionaryValue();
}

_ObjectDetectionSynopsis _ImageUtilities::getDataSourceSynopsisForObjectDetection(
    const _ObjectDetectionDataSource& source) {
  const URL& folder = source.imageFolder();
  // The images are listed before the annotation file is required, so that a folder without images says so first.
  const std::vector<URL> annotationFiles = annotationFilesAt(source.annotationLocation(), folder);
  const std::optional<URL> annotationFile =
      annotationFiles.size() == 1 ? std::optional(annotationFiles.front()) : std::nullopt;
  _ObjectDetectionSynopsis synopsis{.rawFileURLs = _FileUtilities::getNonHiddenFilesInDirectory(folder),
                                    .validImageFileURLs = validateImageURLs(getImageURLs(folder, annotationFile))};
  const VxDataTable table(theAnnotationFile(annotationFiles));
  const auto names = table.columnNames();
  if (std::ranges::find(names, defaultFileNameColumnName) == names.end()) return synopsis;

  const VxUntypedColumn files = table[defaultFileNameColumnName];
  std::vector<std::string> resolved;  // the resolved path of each record's image
  for (const VxDataValue& file : files) {
    if (file.isValid() && !file.stringValue()) throw QuenfoldError::type(malformedFile);
    synopsis.annotatedFileURLs.push_back(folder.appendingPathComponent(file.stringValue().value_or("")));
    resolved.push_back(synopsis.annotatedFileURLs.back().resolvingSymlinksInPath().path());
  }
  const std::set<std::string> named(resolved.begin(), resolved.end());

  std::map<std::string, URL> readable;
  for (const URL& image : synopsis.validImageFileURLs) {
    const std::string path = image.resolvingSymlinksInPath().path();
    if (!named.contains(path)) continue;
    synopsis.validAnnotatedImageFileURLs.push_back(image);
    readable.emplace(path, image);
  }

  const VxUntypedColumn annotations = table[defaultAnnotationColumnName];
  for (std::int64_t row = 0; row < files.count(); ++row) {
    const auto image = readable.find(resolved[row]);
    if (image == readable.end()) continue;
    const auto objects = annotations.isValid() ? annotations[row].sequenceValue() : std::nullopt;
    if (!objects) throw QuenfoldError::type(malformedFile);
    for (const VxDataValue& object : *objects) {
      const auto entries = object.dictionaryValue();
      if (!entries) throw QuenfoldError::type(malformedFile);
      for (const auto& [key, value] : *entries) {
        if (!key.stringValue() || (key == VxDataValue("label") && !value.stringValue()))
          throw QuenfoldError::type(malformedFile);
        if (key == VxDataValue("label"))
          synopsis.validAnnotatedImageFileURLsPerClass[*value.stringValue()].push_back(image->second);
      }
    }
  }
  return synopsis;
}

}  // namespace quenfold
