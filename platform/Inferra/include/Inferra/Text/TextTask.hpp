#pragma once

#include <string>
#include <vector>

#include <Inferra/Text/Tokenizer.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// What a text classifier or a word tagger was trained to do.
struct TextTask {
  std::string input;                ///< The name of the text or token column.
  std::string output;               ///< The name of the label column.
  Tokenizer tokenizer;              ///< For the language of the texts.
  std::vector<std::string> labels;  ///< At least one. The position of each is its number.

  /// Appends the task to a payload.
  void write(kembrik::ArchiveWriter& archive) const;
  /// Reads and checks what `write` wrote.
  [[nodiscard]] static TextTask read(kembrik::ArchiveReader& archive);
};

}  // namespace quenfold::inferra
