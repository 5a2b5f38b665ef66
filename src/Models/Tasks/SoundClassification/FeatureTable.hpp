#pragma once

#include <cstdint>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>

namespace quenfold {

/// The reverse-DNS name under which the sound classifier writes its progress table.
inline constexpr const char* soundClassifierLogSubsystem = "org.quenfold.Quenfold.SoundClassifier";

/// The feature table of the files of each label: a row for each window that is not silent, with its feature print
/// under "features" and its file's label under "classLabel". The rows of a file are contiguous and in window order,
/// and the files come label by label, in the order given.
///
/// Prints and throws `QuenfoldError::generic` for an overlap factor that is not a number at least 0 and below 1, and
/// throws what `createFeatureDataTable` throws.
[[nodiscard]] VxDataTable generateTable(const LabeledFiles& sounds, double overlapFactor);

/// The feature table of `data`, which holds `numberOfFiles` files, analysed by eight serial queues at once. Progress is
/// counted, written to the structured log as a table, and printed file by file.
///
/// Throws `QuenfoldError::generic` for a map without labels, and, once every other file is done, the platform's error
/// for the first file that could not be analysed, be it at the start or midway.
[[nodiscard]] VxDataTable createFeatureDataTable(const LabeledFiles& data, std::int64_t numberOfFiles,
                                                 double overlapFactor);

}  // namespace quenfold
