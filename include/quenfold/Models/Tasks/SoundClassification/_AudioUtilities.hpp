#pragma once

#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/Models/Tasks/SoundClassification/_SoundDataSource.hpp>

namespace quenfold {

/// Finds the audio files that a sound classifier can use. A folder that cannot be listed throws the platform's
/// `KBError`.
struct _AudioUtilities {
  /// Those of `files` that are usable, in order. Each other one is printed with its reason and logged as skipped.
  [[nodiscard]] static std::vector<URL> validateAudioURLs(const std::vector<URL>& files);

  /// The usable files of each label of `source`. If a label has none, that is logged for each such label and
  /// `QuenfoldError::generic` is thrown with the number of files that are not usable.
  [[nodiscard]] static LabeledFiles getAudioURLsAndLabels(const _SoundDataSource& source);

  /// What `source` holds, and how long each usable file lasts.
  [[nodiscard]] static _SoundDataSourceSynopsis getDataSourceSynopsisForSoundClassification(
      const _SoundDataSource& source);
};

}  // namespace quenfold
