/*
 * Writes tables in the binary form, reads them back and compares cells, column types and bytes. It
 * then damages what was written, in the file and in the bare payload, to see that reading either
 * throws a KBError or gives a table that can still be walked through.
 */
#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>

#include "Formats/Binary/TableArchive.hpp"
#include "Samples.hpp"

namespace quenfold::ulmoq {
namespace {

// Gives the bytes of a table without going through a file, so that tests can compare or change
// them directly.
std::string payloadOf(const Table& table) {
  kembrik::ArchiveWriter archive;
  binary::writeTable(table, archive);
  return archive.bytes();
}

TEST(BinaryForm, KeepsEveryCellAndType) {
  const test::TemporaryFolder folder;
  const Table whole = awkwardTable();
  Value deepest = 1;
  // Wraps the 1 in one more list each time round, until the cell is nested as deeply as a value
  // may be.
  for (int depth = 0; depth < Value::deepestNesting; ++depth) deepest = List{deepest};
  for (const Table& table : {whole, whole.slice(2, 4), whole.slice(0, 0), whole.take(Rows{4, noRow, 0}), Table(),
                             Table{{"deep", columnOf(List(1, deepest))}}}) {
    // The folder does not exist in the first round, so writing has to create it; later rounds
    // replace the table already there.
    binary::write(table, folder / "new/folder");
    const Table loaded = binary::read(folder / "new/folder");
    ASSERT_EQ(loaded.names(), table.names());
    for (const std::string& name : table.names()) EXPECT_EQ(loaded.column(name).type(), table.column(name).type());
    EXPECT_EQ(payloadOf(loaded), payloadOf(table));
    EXPECT_TRUE(rowsOf(loaded) == rowsOf(table));
  }
  binary::write(whole, folder.path());
  EXPECT_EQ(spelled(binary::read(folder.path())), spelled(whole));
}

TEST(BinaryForm, HoldsNothingOfRowsThatWereLeftOut) {
  const Table table{{"a", columnOf({"public", "public", "secret"})}};
  EXPECT_THAT(payloadOf(table.slice(0, 2)), testing::Not(testing::HasSubstr("secret")));
}

TEST(BinaryForm, NamesAFileThatIsAbsentOrDamaged) {
  const test::TemporaryFolder folder;
  // Reads the folder afresh at each call, first without a file and then with a damaged one.
  const auto message = [&] { return test::messageOf<KBError>([&] { return binary::read(folder.path()); }); };
  EXPECT_THAT(message(), testing::HasSubstr("table.bin"));
  binary::write(awkwardTable(), folder.path());
  std::string contents = kembrik::readFile(folder / "table.bin");
  contents[100] ^= 1;
  folder.write("table.bin", contents);
  EXPECT_THAT(message(), testing::HasSubstr("table.bin' is damaged"));
}

TEST(BinaryForm, RefusesAChangedPayloadOrGivesASoundTable) {
  const std::string payload = payloadOf(awkwardTable());
  std::size_t refusals = 0;
  for (std::size_t position = 0; position < payload.size(); ++position) {
    std::string changed = payload;
    // Flips two bits, so the byte differs from the original whatever its value was.
    changed[position] ^= 0x84;
    kembrik::ArchiveReader archive(changed, "The payload");
    try {
      const Table table = binary::readTable(archive);
      // Some changes merely turn one cell into another, which no reader can notice; the table must
      // then still have its five rows, and all of them must be readable.
      EXPECT_EQ(rowsOf(table).size(), 5U) << position;
    } catch (const KBError&) {
      ++refusals;
    }
  }
  EXPECT_GT(refusals, payload.size() / 2);
}

}  // namespace
}  // namespace quenfold::ulmoq
