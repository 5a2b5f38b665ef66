// The input is the payload of a table file, as if its checksum were right. A table that is accepted must be sound.

#include <Kembrik/Error.hpp>

#include "Formats/Binary/TableArchive.hpp"
#include "Support/Fuzzing.hpp"
#include "Support/Tables.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  using namespace ulmoq;
  kembrik::ArchiveReader archive(input, "The input");
  Table table;
  try {
    table = binary::readTable(archive);
  } catch (const KBError&) {
    return;
  }

  const Table secondHalf = table.appending(table).slice(table.rowCount(), 2 * table.rowCount());
  kembrik::ArchiveWriter written;
  binary::writeTable(secondHalf, written);
  kembrik::ArchiveReader again(written.bytes(), "The copy");
  require(spelled(binary::readTable(again)) == spelled(table), "what is written reads back");
}

}  // namespace quenfold::fuzz
