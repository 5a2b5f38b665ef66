/*
 * Loads a table from CSV, text, JSON or a binary folder, and saves it as a binary folder or as
 * CSV. The binary form lies in a subfolder of fixed name, which `write` adds and loading looks
 * for, so the folder given to `write` can be given back to the constructor. Both kinds of saving
 * prepare the destination before the core table is saved there.
 */
#include <new>

#include <Kembrik/FileManager.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

constexpr std::string_view binaryFolderName = "DataTable";

QNFTable readTable(const URL& location, const VxDataTable::ParsingOptions& options) {
  if (!location.isFileURL()) throw QuenfoldError::io("VxDataTable can only load from a file URL.");
  // The extension is looked at before any folder, so a path ending in `.csv` is read as text
  // whatever it is. The parsing options reach only the csv and txt case.
  const std::string extension = location.pathExtension();
  if (extension == "csv" || extension == "txt") return QNFTable(location.path(), true, options);
  if (extension == "json") return QNFTable(location.path(), false, std::nullopt);
  // The URL may name the binary folder itself; otherwise it is sought one level down.
  if (location.lastPathComponent() == binaryFolderName) return QNFTable(location.path());

  const URL inner = location.appendingPathComponent(binaryFolderName);
  // A folder whose state cannot be told counts as absent, which leads to the error below.
  if (KBFileManager::defaultManager().resourceValue(inner, KBURLIsDirectoryKey).value_or(false))
    return QNFTable(inner.path());

  const std::string message =
      "URL of type '" + extension +
      "' must be a file of type CSV or JSON or a path to a folder containing a DataTable binary representation.";
  _print(message);
  throw QuenfoldError::io(message);
}

/// `location` if it is a file URL, and otherwise, with a notice, the temporary folder.
URL localFolder(const URL& location) {
  if (location.isFileURL()) return location;
  _print("URL '" + location.description() + "' is not a valid URL. Writing to tmp directory '" + tmpPath() + ".'");
  return tmpPath();
}

}  // namespace

VxDataTable::VxDataTable(const URL& location, const ParsingOptions& options) try
    : VxDataTable(readTable(location, options)) {
} catch (const std::bad_alloc&) {
  // This handler belongs to the constructor's initialisers, where the reading happens. It may use
  // the parameters but not the members, and it cannot end without an exception: no table exists by
  // then.
  throw QuenfoldError::generic("Cannot read '" + location.path() + "': There is not enough memory to read it.");
}

void VxDataTable::write(const URL& folder) const {
  // For a URL that is not a file URL this is the subfolder of the temporary folder, so the call
  // still writes a table.
  const URL destination = localFolder(folder).appendingPathComponent(binaryFolderName);
  _FileUtilities::prepareForWriting(destination, true);
  _print("Writing VxDataTable to the directory '" + destination.description() + "'.");
  getImpl().save(destination.path(), QNFTable::SaveType::binary);
}

void VxDataTable::writeToDirectory(const std::string& path) const { write(KBExpandingTildeInPath(path)); }

void VxDataTable::writeCSV(const URL& file) const {
  // Unlike `write`, this refuses other URLs instead of turning to the temporary folder, and does
  // so before anything is prepared.
  if (!file.isFileURL()) throw QuenfoldError::generic("DataTable can only be written to a file URL.");
  _FileUtilities::prepareForWriting(file, false);
  getImpl().save(file.path(), QNFTable::SaveType::csv);
}

void VxDataTable::writeCSVToFile(const std::string& path) const { writeCSV(KBExpandingTildeInPath(path)); }

}  // namespace quenfold
