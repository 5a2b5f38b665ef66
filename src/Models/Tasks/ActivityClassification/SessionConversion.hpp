#pragma once

#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// Where the activity classifier's conversion writes its progress table.
inline constexpr const char* activityProgressSubsystem = "org.quenfold.Quenfold.ActivityClassifier";

/// Unrolls a table of a row for each recording or segment, each feature a sequence of samples, into a row for each
/// sample: the features as doubles, "label", and "session_id", which counts from 0 and grows wherever a row's recording
/// differs from the one before. Prints a line and writes a progress row for each input row.
///
/// Throws `QuenfoldError::type` for a missing column, a first row of the wrong kinds, and a row whose samples are
/// missing, of unequal counts, not doubles, not finite or too large for a window, or whose label or recording is not a
/// text; `QuenfoldError::generic` for no features, or features that are named twice or would clash with "label" or
/// "session_id".
[[nodiscard]] VxDataTable validateAndConvertRawDataToInternalData(const VxDataTable& table,
                                                                  const std::vector<std::string>& featureColumns,
                                                                  const std::string& labelColumn,
                                                                  const std::string& recordingFileColumn);

}  // namespace quenfold
