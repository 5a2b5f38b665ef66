/*
 * Turns a delimited file into a table in parallel. `read` fits the options to the file's line ends
 * and gives them to a `Reader`, whose constructor splits the body into chunks and reserves row
 * slots for each. Threads then parse the chunks in batches of whole rows, pass the fields column
 * by column to pieces, and hand those to converters that all chunks share. Chunks that a converter
 * calls stale go round again. The notices are made before the columns are finished, since
 * finishing moves the names out of the layout.
 */
#include "Formats/Csv/Reader.hpp"

#include <algorithm>
#include <deque>
#include <numeric>

#include <fmt/format.h>

#include <Kembrik/Unicode.hpp>

#include "Formats/Csv/Chunker.hpp"
#include "Formats/Csv/Converter.hpp"
#include "Formats/Csv/Layout.hpp"
#include "Formats/TextFiles.hpp"
#include "Tables/Conversion.hpp"

namespace quenfold::ulmoq::csv {
namespace {

/// Rows are parsed until they have this many fields, and then converted column by column while those are in the cache.
constexpr std::size_t fieldsPerBatch = 4096;
/// How many malformed lines, or renamed columns, a notice names.
constexpr std::size_t mostNamed = 5;

/// What is wrong with a line that is not a row.
struct Fault {
  // Counted from the start of the file, not of the chunk, as `lineNumbersAt` takes it.
  std::uint64_t offset = 0;
  /// How many fields it has, up to one more than a row.
  std::size_t fieldCount = 0;
  bool followsQuote = false;
};

struct MalformedLines {
  std::uint64_t count = 0;
  std::vector<Fault> first;

  void add(const Fault& fault) {
    // All lines are counted but only the first five kept, so a file full of them takes little
    // memory. Five from each chunk suffice, since `notice` names no more than five in all.
    if (++count <= mostNamed) first.push_back(fault);
  }
};

/// What is wrong with the line on which `fault` lies, as against rows of `width` fields.
std::string faultOf(const Fault& fault, std::size_t width) {
  if (fault.followsQuote) return "something follows a closing quote";
  // The parser stops at one field more than a row has, so the true number is unknown here: with
  // rows of 3, a line of 7 fields arrives as 4 and is reported as "more than 3 fields".
  if (fault.fieldCount > width) return fmt::format("more than {} field{}, too many", width, width == 1 ? "" : "s");
  return fmt::format("{} field{}, too few", fault.fieldCount, fault.fieldCount == 1 ? "" : "s");
}

/// The positions in a row of the fields that are to be read.
std::vector<std::size_t> wantedFields(const Layout& layout, const Options& options) {
  std::vector<std::size_t> positions;
  if (!options.columns) {
    positions.resize(layout.names.size());
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
  }
  // Columns without cells are enough for `select` to apply the user's choice by the table's own
  // rules, and the result's order becomes the order of the columns read.
  Table header;
  for (const std::string& name : layout.names) header.add(name, {});
  const Table wanted = header.select(*options.columns);
  for (const std::string& name : wanted.names()) positions.push_back(header.positionOf(name));
  return positions;
}

class Reader {
 public:
  // `file` and `options` are kept by reference and must outlive the reader. By default a chunk has
  // 1 MiB up to 4096 columns, and beyond that 256 bytes for each column.
  Reader(const kembrik::InputFile& file, const Options& options, std::optional<std::uint64_t> chunkSize)
      : file_(file),
        options_(options),
        layout_(layoutOf(file, options)),
        rules_(options.missingValues, !layout_.quotesEverything),
        positions_(wantedFields(layout_, options)),
        chunks_(
            chunksOf(file, layout_.body, options.dialect,
                     chunkSize.value_or(std::max(defaultChunkSize, leastChunkBytesPerColumn * layout_.names.size())))),
        malformed_(chunks_.size()) {
    // Each chunk gets its own stretch of row slots before anything is parsed, so threads can fill
    // the same column without waiting for each other. If two chunks may have 100 and 80 rows, they
    // start at slots 0 and 100, even if the first turns out to hold only 97.
    std::uint64_t capacity = 0;
    for (Chunk& chunk : chunks_) {
      // Every field but the file's last takes a byte at least, so short lines cannot make a wide table claim memory.
      chunk.mostRows = std::min(chunk.mostRows, (chunk.extent.size() + 1) / layout_.names.size());
      ranges_.push_back({.first = capacity});
      capacity += chunk.mostRows;
    }
    for (std::size_t column = 0; column < positions_.size(); ++column)
      converters_.emplace_back(rules_, checkedRowCount(capacity), chunks_.size());
  }

  Reading read() && {
    std::vector<std::size_t> pending(chunks_.size());
    std::iota(pending.begin(), pending.end(), 0);
    std::vector<std::string> texts(kembrik::threadCount());
    // A repeated chunk is parsed from the file again, and its range and malformed lines are
    // replaced rather than added to, so nothing is counted twice.
    while (!pending.empty()) {
      kembrik::parallelFor(pending.size(),
                           [&](std::size_t index) { convert(pending[index], texts[kembrik::threadIndex()]); });
      pending = staleChunks();
    }

    // Both notices read the layout's names, so they must be made before the loop below moves those
    // away.
    Reading reading{.notice = notice(), .namesNotice = namesNotice()};
    // Columns without a present cell are all alike, and share their cells, so that a wide file of empty fields takes
    // little more memory than the names.
    std::optional<Column> missing;
    std::vector<std::pair<std::string, std::string>> decimalCommas;  // the column's name, and an example
    for (const std::size_t position : positions_) {
      // Each converter is dropped as soon as its column is finished, so that its memory does not
      // add up with that of later columns.
      Column column = std::move(converters_.front()).finish(ranges_);
      converters_.pop_front();
      if (column.type() == Type::undefined) column = missing ? *missing : *(missing = std::move(column));
      // The name is copied here because the next line moves it.
      if (auto example = decimalCommaExample(column)) decimalCommas.emplace_back(layout_.names[position], *example);
      reading.table.add(std::move(layout_.names[position]), std::move(column));
    }
    reading.decimalCommaNotice = decimalCommaNotice(decimalCommas);
    return reading;
  }

 private:
  // Runs on several threads at once. It writes only to this chunk's entries of the shared vectors,
  // while the converters are shared by all chunks. The fields point into `text`, which must stay
  // unchanged until the last batch is added.
  void convert(std::size_t chunk, std::string& text) {
    readExtent(file_, chunks_[chunk].extent, text);
    const bool isWellFormed = kembrik::isValidUTF8(text);
    const std::size_t width = layout_.names.size();
    Parser parser(text, options_.dialect);
    std::vector<Converter::Piece> pieces(converters_.size());
    std::vector<Field> fields;
    RowRange range{.first = ranges_[chunk].first};
    MalformedLines malformed;
    while (!parser.isAtEnd()) {
      parseBatch(parser, chunks_[chunk].extent.begin, fields, malformed);
      const std::size_t rowCount = fields.size() / width;
      // The slots were reserved from an earlier look at the file. More rows than that would run
      // into the slots of the next chunk, so this is checked before the batch is added.
      if (range.count + rowCount > chunks_[chunk].mostRows) throw Error("It changed while it was being read.");
      // Fields lie row after row, so a column's fields are `width` apart: with rows of 3, position
      // 2 takes fields 2, 5 and 8. Without rows there is no field to point to.
      for (std::size_t column = 0; column < pieces.size() && rowCount > 0; ++column)
        pieces[column].add(converters_[column], {parser, &fields[positions_[column]], width, rowCount, isWellFormed},
                           range.first + range.count);
      range.count += rowCount;
    }
    for (std::size_t column = 0; column < pieces.size(); ++column)
      converters_[column].accept(chunk, std::move(pieces[column]));
    ranges_[chunk] = range;
    malformed_[chunk] = std::move(malformed);
  }

  /// Replaces `fields` by those of the next rows.
  void parseBatch(Parser& parser, std::uint64_t chunkOffset, std::vector<Field>& fields,
                  MalformedLines& malformed) const {
    fields.clear();
    // The limit is checked between lines, so a batch ends with a whole row and may go beyond it:
    // rows of 3 stop at 4098 fields, which are 1366 rows.
    while (fields.size() < fieldsPerBatch && !parser.isAtEnd()) {
      const std::uint64_t offset = chunkOffset + parser.offset();
      const std::size_t before = fields.size();
      const Line line = parser.readLine(fields, layout_.names.size());
      const std::size_t fieldCount = fields.size() - before;
      if (layout_.isRow(line, fieldCount)) continue;
      // Taking back the fields of a rejected line keeps `fields` a multiple of the width, on which
      // `convert` relies.
      fields.resize(before);
      if (line != Line::blank && line != Line::comment)
        malformed.add({.offset = offset, .fieldCount = fieldCount, .followsQuote = line == Line::malformed});
    }
  }

  std::vector<std::size_t> staleChunks() const {
    std::vector<std::size_t> stale;
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
      if (std::ranges::any_of(converters_, [&](const Converter& converter) { return converter.isStale(chunk); }))
        stale.push_back(chunk);
    return stale;
  }

  std::optional<std::string> notice() const {
    std::uint64_t count = 0;
    std::vector<Fault> faults;
    // Chunks come in the order of the file, so the first faults gathered are the file's first,
    // whichever thread found them.
    for (const MalformedLines& lines : malformed_) {
      count += lines.count;
      faults.insert(faults.end(), lines.first.begin(), lines.first.end());
    }
    if (count == 0) return std::nullopt;
    faults.resize(std::min(faults.size(), mostNamed));
    std::vector<std::uint64_t> offsets;
    for (const Fault& fault : faults) offsets.push_back(fault.offset);
    const std::vector<std::uint64_t> numbers = lineNumbersAt(file_, options_.dialect, offsets);
    const std::size_t width = layout_.names.size();
    const std::string rule = fmt::format("A row has {} field{}, as the {} has, and nothing follows a closing quote.",
                                         width, width == 1 ? "" : "s", options_.hasHeader ? "header" : "first row");
    // Refusal comes only after all chunks are converted, so that the line named is the first in
    // the file.
    if (options_.refusesMalformedLines)
      throw Error("Line {} is malformed ({}). {}", numbers.front(), faultOf(faults.front(), width), rule);
    std::vector<std::string> named;
    for (std::size_t index = 0; index < faults.size(); ++index)
      named.push_back(fmt::format("line {} ({})", numbers[index], faultOf(faults[index], width)));
    return fmt::format("Skipped {} malformed line{} of '{}': {}{}. {}", count, count == 1 ? "" : "s", file_.path(),
                       fmt::join(named, ", "), count > named.size() ? " and others" : "", rule);
  }

  std::optional<std::string> decimalCommaNotice(const std::vector<std::pair<std::string, std::string>>& columns) const {
    if (columns.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t index = 0; index < std::min(columns.size(), mostNamed); ++index)
      names.push_back(fmt::format("'{}'", columns[index].first));
    const bool isOne = columns.size() == 1;
    return fmt::format(
        "The column{} {}{} of '{}' {} read as text{}, since {} numbers written with a decimal comma, such as "
        "'{}', and only a point marks decimals.",
        isOne ? "" : "s", fmt::join(names, ", "), columns.size() > names.size() ? " and others" : "", file_.path(),
        isOne ? "is" : "are", isOne ? "" : "s", isOne ? "it holds" : "they hold", columns.front().second);
  }

  std::optional<std::string> namesNotice() const {
    std::vector<std::size_t> renamed;
    for (const std::size_t position : layout_.repairedNames)
      if (std::ranges::find(positions_, position) != positions_.end()) renamed.push_back(position);
    if (renamed.empty()) return std::nullopt;
    if (renamed.size() == 1)
      return fmt::format("The name of column {} of '{}' is not valid UTF-8, so the column is called '{}'.",
                         renamed[0] + 1, file_.path(), layout_.names[renamed[0]]);
    std::vector<std::string> names;
    for (std::size_t index = 0; index < std::min(renamed.size(), mostNamed); ++index)
      names.push_back(fmt::format("'{}' (column {})", layout_.names[renamed[index]], renamed[index] + 1));
    return fmt::format("The names of {} columns of '{}' are not valid UTF-8, so they are called {}{}.", renamed.size(),
                       file_.path(), fmt::join(names, ", "), renamed.size() > names.size() ? " and others" : "");
  }

  const kembrik::InputFile& file_;
  const Options& options_;
  // Must be declared before the rules, positions and chunks, whose initializers use it.
  Layout layout_;  // whose names go to the table
  const FieldRules rules_;
  const std::vector<std::size_t> positions_;
  std::vector<Chunk> chunks_;
  std::vector<RowRange> ranges_;
  std::vector<MalformedLines> malformed_;
  // A deque builds converters in place, never moves them as it grows, and lets them go from the
  // front.
  std::deque<Converter> converters_;
};

}  // namespace

Reading read(const std::string& path, const Options& options, std::optional<std::uint64_t> chunkSize) {
  const kembrik::InputFile file(path);
  return whileReading(path, [&] {
    const Options adapted = withLineEndsOf(file, options);
    return Reader(file, adapted, chunkSize).read();
  });
}

}  // namespace quenfold::ulmoq::csv
