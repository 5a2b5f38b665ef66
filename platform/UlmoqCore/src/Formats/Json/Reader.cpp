#include "Formats/Json/Reader.hpp"

#include <algorithm>
#include <unordered_map>

#include <Kembrik/Files.hpp>
#include <Kembrik/Unicode.hpp>

#include "Formats/TextFiles.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Values/JsonParser.hpp"

namespace quenfold::ulmoq::json {
namespace {

/// Records that each have other names would fill any memory with missing cells. So a table may have this many cells,
constexpr std::uint64_t cellsAlwaysAllowed = std::uint64_t{1} << 24;
/// and this many more for each byte of its file.
constexpr std::uint64_t cellsPerByte = 32;

/// Each name takes memory even where it has a single cell, so records may have this many different names.
constexpr std::size_t mostNames = std::size_t{1} << 18;

/// Refuses more than `mostNames` names.
void requireFewNames(std::size_t count, const Parser* parser) {
  if (count <= mostNames) return;
  const std::string problem =
      fmt::format("Its records have more than {} different names, and a table can have no more columns.", mostNames);
  if (parser) parser->fail(problem);
  throw Error("{}", problem);
}

/// Things by name, in the order in which the names first came.
template <class Thing>
class Named {
 public:
  /// The thing of that name, which is made if it is new. Names mostly come in the same order again, and are found
  /// faster if they do.
  Thing& operator[](const std::string& name) {
    if (next_ == entries_.size()) next_ = 0;
    if (entries_.empty() || entries_[next_].first != name) {
      next_ = positions_.try_emplace(name, entries_.size()).first->second;
      if (next_ == entries_.size()) entries_.emplace_back(name, Thing());
    }
    return entries_[next_++].second;
  }

  [[nodiscard]] std::vector<std::pair<std::string, Thing>>& entries() { return entries_; }

 private:
  std::vector<std::pair<std::string, Thing>> entries_;
  std::unordered_map<std::string, std::size_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> positions_;
  std::size_t next_ = 0;
};

/// The cells that records give under one name, and the row of each. If a row comes twice, the last holds.
template <class Cells>
struct Sparse {
  Cells cells;
  std::vector<Row> rows;
};

struct Chunk {
  std::size_t rowCount = 0;
  std::vector<std::pair<std::string, Sparse<Column>>> columns;
};

/// The offsets of some records, about `chunkSize` bytes apart, from the one at `first` on. They are found by brackets
/// and quotes alone: where that goes wrong the text is malformed, and the parser says so before it gets there.
std::vector<std::size_t> chunkStarts(std::string_view text, std::size_t first, std::size_t chunkSize) {
  std::vector<std::size_t> starts{first};
  std::int64_t depth = 0;
  for (std::size_t offset = first; offset < text.size() && depth >= 0; ++offset) {
    const char byte = text[offset];
    if (byte == '{' && depth == 0 && offset - starts.back() >= chunkSize) starts.push_back(offset);
    depth += (byte == '{' || byte == '[') - (byte == '}' || byte == ']');
    if (byte == '"')
      while (++offset < text.size() && text[offset] != '"') offset += text[offset] == '\\';
  }
  return starts;
}

/// Moves past what follows a record, and tells whether another one comes.
bool skipToNextRecord(Parser& parser, bool isInArray) {
  if (!isInArray) return !parser.isAtEnd();
  if (parser.skip(',')) return true;
  if (!parser.skip(']')) parser.expected("',' or ']'");
  if (!parser.isAtEnd()) parser.expected("nothing after the array of records");
  return false;
}

/// Reads records until the parser has come to `end`, or to the last of them.
Chunk readChunk(Parser parser, std::size_t end, bool isInArray) {
  Named<Sparse<ColumnBuilder>> columns;
  Chunk chunk;
  do {
    parser.members([&](const std::string& name, const Value& value) {
      auto& [cells, rows] = columns[name];
      requireFewNames(columns.entries().size(), &parser);
      try {
        cells.append(value);
      } catch (const Error& error) {
        parser.fail(fmt::format("Column '{}': {}", quotation(name), error.marked()));
      }
      rows.push_back(static_cast<Row>(chunk.rowCount));
    });
    ++chunk.rowCount;
  } while (skipToNextRecord(parser, isInArray) && parser.offset() < end);

  for (auto& [name, column] : columns.entries())
    chunk.columns.emplace_back(std::move(name),
                               Sparse<Column>{std::move(column.cells).finish(), std::move(column.rows)});
  return chunk;
}

Column filledIn(const Sparse<Column>& column, std::size_t rowCount) {
  if (std::ranges::equal(column.rows, std::views::iota(Row{0}, static_cast<Row>(rowCount)))) return column.cells;
  Rows sources = filled(rowCount, noRow);
  for (Row cell = 0; cell < column.rows.size(); ++cell) sources[column.rows[cell]] = cell;
  return column.cells.take(sources);
}

Table tableOf(std::vector<Chunk> chunks, std::size_t fileSize) {
  Named<Sparse<Column>> columns;
  std::size_t rowCount = 0;
  for (Chunk& chunk : chunks) {
    for (const auto& [name, piece] : std::exchange(chunk.columns, {})) {
      Sparse<Column>& column = columns[name];
      column.cells = inColumn(name, [&] { return column.cells.appending(piece.cells); });
      for (const Row row : piece.rows) column.rows.push_back(static_cast<Row>(rowCount + row));
    }
    rowCount = checkedRowCount(rowCount + chunk.rowCount);
    requireFewNames(columns.entries().size(), nullptr);
  }
  if (rowCount * columns.entries().size() > cellsAlwaysAllowed + cellsPerByte * fileSize)
    throw Error("Its {} records have {} different names, so nearly every cell of the table would be missing.", rowCount,
                columns.entries().size());

  Table table;
  for (auto& [name, column] : columns.entries()) table.add(name, filledIn(std::exchange(column, {}), rowCount));
  return table;
}

Table tableFrom(std::string_view text, std::size_t chunkSize) {
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  Parser opening(text, 0, Syntax::plain);
  if (opening.isAtEnd()) throw Error("It is empty.");
  const bool isInArray = opening.skip('[');
  if (Parser rest = opening; isInArray && rest.skip(']') && rest.isAtEnd()) return {};

  const std::vector<std::size_t> starts = chunkStarts(text, opening.offset(), chunkSize);
  std::vector<Chunk> chunks(starts.size());
  kembrik::parallelFor(starts.size(), [&](std::size_t index) {
    const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : std::string_view::npos;
    chunks[index] = readChunk(Parser(text, starts[index], Syntax::plain), end, isInArray);
  });
  return tableOf(std::move(chunks), text.size());
}

}  // namespace

Table read(const std::string& path, std::size_t chunkSize) {
  std::string text;
  return whileReading(path, [&] {
    text = kembrik::readFile(path);
    if (!kembrik::isValidUTF8(text)) text = kembrik::repairedUTF8(text);
    return tableFrom(text, chunkSize);
  });
}

}  // namespace quenfold::ulmoq::json
