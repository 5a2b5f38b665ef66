/*
 * Carries a task's settings to and from an archive.
 */
#include <Inferra/Text/TextTask.hpp>

namespace quenfold::inferra {

void TextTask::write(kembrik::ArchiveWriter& archive) const {
  archive.writeText(input);
  archive.writeText(output);
  archive.writeText(tokenizer.language());
  archive.writeTexts(labels);
}

TextTask TextTask::read(kembrik::ArchiveReader& archive) {
  // Braces evaluate their items from left to right, so the reads keep the order of `write`.
  TextTask task{archive.readText(), archive.readText(), Tokenizer(archive.readText()), archive.readTexts()};
  archive.require(!task.labels.empty(), "it has no labels");
  return task;
}

}  // namespace quenfold::inferra
