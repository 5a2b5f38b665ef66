/*
 * Turns tables into bytes and back, one column after another. A column starts with its type, which
 * decides the form of its cells: flat arrays for numbers, codes into a pool for texts, offsets and
 * a nested column for lists, and single values for the rest. The reading functions must take the
 * pieces in exactly the order in which the writing ones append them. They check each piece against
 * those already read, and failures inside a table are reworded in `readTable`.
 */
#include "Formats/Binary/TableArchive.hpp"

#include <algorithm>

#include <Kembrik/FileManager.hpp>
#include <Kembrik/Unicode.hpp>

#include "Formats/Binary/ValueArchive.hpp"
#include "Formats/TextFiles.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq::binary {
namespace {

using kembrik::ArchiveReader;
using kembrik::ArchiveWriter;

constexpr kembrik::ArchiveFormat tableFormat{.magic = "QNFTABLE", .version = 1, .noun = "table file"};

std::string fileIn(const std::string& folder) { return URL(folder).appendingPathComponent("table.bin").path(); }

/// Writes zero for a missing cell, whose place may hold anything.
template <class Number>
void writeNumbers(const Column& column, std::span<const Number> numbers, ArchiveWriter& archive) {
  // An empty validity means that no cell is missing, so the numbers can go out without a copy.
  if (column.validity().empty()) return archive.writeArray(numbers);
  archive.writeArray(
      generated<Number>(column.size(), [&](std::size_t row) { return column.isMissing(row) ? 0 : numbers[row]; }));
}

/// Writes only the texts that cells refer to: the pool may still hold those of rows that were filtered out.
void writeTexts(const Column& column, ArchiveWriter& archive) {
  const Column compact = column.compacted();
  // Maps a code of the compacted pool to the code in the file; `noRow` marks a text that has not
  // been met yet.
  RawVector<TextCode> newCodes = filled(compact.pool().size(), noRow);
  // Missing cells keep code 0, even if no text is written at all.
  RawVector<TextCode> codes(compact.size(), 0);
  RawVector<std::uint64_t> offsets{0};
  std::string bytes;
  for (std::size_t row = 0; row < compact.size(); ++row) {
    if (compact.isMissing(row)) continue;
    TextCode& code = newCodes[compact.codes()[row]];
    // `offsets` has one entry more than there are texts, so its size less one is the next code.
    // The cells ab, c, ab give the codes 0, 1, 0, the offsets 0, 2, 3 and the bytes abc.
    if (code == noRow) {
      code = static_cast<TextCode>(offsets.size() - 1);
      offsets.push_back(bytes.append(compact.text(row)).size());
    }
    codes[row] = code;
  }
  archive.writeArray(codes);
  archive.writeArray(offsets);
  archive.writeArray(bytes);
}

void writeColumn(const Column& column, ArchiveWriter& archive) {
  archive.writeCase(column.type());
  switch (column.type()) {
    case Type::integer: writeNumbers(column, column.integers(), archive); break;
    case Type::real: writeNumbers(column, column.reals(), archive); break;
    case Type::text: writeTexts(column, archive); break;
    case Type::list:
      archive.writeArray(column.offsets());
      writeColumn(column.elements(), archive);
      break;
    // Each value carries its own type, by which an undefined one can be told, so no validity
    // follows. `readValues` expects none, hence the return.
    default:
      archive.writeCount(column.size());
      for (std::size_t row = 0; row < column.size(); ++row) writeValue(column[row], archive);
      return;
  }
  archive.writeArray(column.validity());
}

template <class Number>
Buffer<Number> readBuffer(ArchiveReader& archive) {
  return archive.readArray<Number, RawAllocator<Number>>();
}

Validity readValidity(ArchiveReader& archive, std::size_t size) {
  const Validity validity = readBuffer<std::uint8_t>(archive);
  // Either empty or one byte of 0 or 1 for each cell. The test for emptiness must come first,
  // because `max` needs at least one element.
  archive.require(validity.empty() || (validity.size() == size && std::ranges::max(validity.span()) <= 1),
                  "a column does not say rightly which cells are missing");
  return validity;
}

// Ensures that each pair of neighbours bounds a range within the data. For a total of 3, the
// offsets 0, 2, 3 pass, while 0, 4, 3 fail because they fall.
void requireOffsets(const ArchiveReader& archive, std::span<const std::uint64_t> offsets, std::size_t total) {
  archive.require(
      !offsets.empty() && offsets.front() == 0 && offsets.back() == total && std::ranges::is_sorted(offsets),
      "the offsets of a column are out of order");
}

template <class Number>
Column readNumbers(ArchiveReader& archive, Column (*columnOf)(Buffer<Number>, Validity)) {
  // The numbers precede the validity in the archive, and their count is needed to check it.
  const Buffer<Number> numbers = readBuffer<Number>(archive);
  return columnOf(numbers, readValidity(archive, numbers.size()));
}

Column readTexts(ArchiveReader& archive) {
  const auto codes = readBuffer<TextCode>(archive);
  const auto offsets = readBuffer<std::uint64_t>(archive);
  const auto bytes = readBuffer<char>(archive);
  // Must precede the pool, whose texts are cut out of `bytes` at these offsets.
  requireOffsets(archive, offsets.span(), bytes.size());
  const TextPool pool(offsets, bytes);
  forEachRow(pool.size(), [&](std::size_t code) { requireText(archive, pool[code]); });

  const Column column = Column::ofTexts(codes, pool, readValidity(archive, codes.size()));
  forEachRow(column.size(), [&](std::size_t row) {
    // The code of a missing cell is not checked: in a column without any text the pool is empty,
    // and even the 0 that `writeTexts` leaves there would be out of range.
    archive.require(column.isMissing(row) || codes[row] < pool.size(), "a cell refers to a text that is not there");
  });
  return column;
}

/// Reads the cells of a type that is stored value by value. Only the elements of lists can be of several types.
Column readValues(ArchiveReader& archive, Type type, int depth) {
  const std::size_t count = archive.readCount();
  ColumnBuilder builder(type);
  RawVector<Value> mixed;
  // Inside a list, the undefined type marks elements that may differ in type, such as 1 beside a
  // text. At depth 0 it allows nothing but undefined values.
  const bool mayMix = type == Type::undefined && depth > 0;
  for (std::size_t row = 0; row < count; ++row) {
    Value value = readValue(archive, depth);
    archive.require(mayMix || value.isUndefined() || value.type() == type, "a cell is not of its column's type");
    mayMix ? mixed.push_back(std::move(value)) : builder.append(value);
  }
  // `mixed` is empty unless types may mix, and `all_of` holds for an empty range, so other columns
  // go on to the builder. Elements that are all undefined become a plain missing column.
  if (!std::ranges::all_of(mixed, &Value::isUndefined)) return Column::ofMixed(std::move(mixed));
  return mayMix ? Column::missing(type, count) : std::move(builder).finish();
}

// Declared ahead because lists and their element columns read each other in turn.
Column readColumn(ArchiveReader& archive, int depth);

Column readLists(ArchiveReader& archive, int depth) {
  const auto offsets = readBuffer<std::uint64_t>(archive);
  // The depth is checked before the elements are read, which bounds the recursion however deep the
  // archive claims to nest.
  const Column elements = readColumn(archive, depthInside(archive, depth));
  requireOffsets(archive, offsets.span(), elements.size());
  // `requireOffsets` has ruled out empty offsets by now; without it, the subtraction could wrap
  // around to a huge size.
  const Column column = Column::ofLists(offsets, elements, readValidity(archive, offsets.size() - 1));
  forEachRow(column.size(), [&](std::size_t row) {
    archive.require(!column.isMissing(row) || offsets[row] == offsets[row + 1], "a missing cell has elements");
  });
  return column;
}

/// `depth` counts the containers around the column's cells.
Column readColumn(ArchiveReader& archive, int depth) {
  switch (const Type type = readType(archive)) {
    case Type::integer: return readNumbers(archive, Column::ofIntegers);
    case Type::real: return readNumbers(archive, Column::ofReals);
    case Type::text: return readTexts(archive);
    case Type::list: return readLists(archive, depth);
    default: return readValues(archive, type, depth);
  }
}

}  // namespace

void write(const Table& table, const std::string& folder) {
  ArchiveWriter archive;
  writeTable(table, archive);
  // The payload is complete by now, so a failure while it is built leaves the folder untouched.
  KBFileManager::defaultManager().createDirectoryAtURL(folder);
  kembrik::writeArchive(fileIn(folder), tableFormat, archive.bytes());
}

Table read(const std::string& folder) {
  try {
    const kembrik::Archive file = kembrik::readArchive(fileIn(folder), tableFormat);
    ArchiveReader archive = file.reader();
    Table table = readTable(archive);
    archive.finish();
    return table;
  } catch (const std::bad_alloc&) {
    refuseForLackOfMemory(fileIn(folder));
  } catch (const std::length_error&) {
    refuseForLackOfMemory(fileIn(folder));
  }
}

void writeTable(const Table& table, ArchiveWriter& archive) {
  // No count of columns is written: there is one for each name, in the same order.
  archive.writeTexts(table.names());
  for (const Column& column : table.columns()) writeColumn(column, archive);
}

Table readTable(ArchiveReader& archive) {
  Table table;
  try {
    for (std::string& name : archive.readTexts()) {
      requireText(archive, name);
      table.add(std::move(name), readColumn(archive, 0));
    }
  } catch (const Error& error) {
    const std::string_view sentence = error.what();
    // Drops the closing full stop, as the sentence goes into brackets. If nothing but full stops
    // is found, `npos` plus one wraps to 0 and the text is empty.
    archive.fail(fmt::format("it holds no table ({})", sentence.substr(0, sentence.find_last_not_of('.') + 1)));
  }
  return table;
}

}  // namespace quenfold::ulmoq::binary
