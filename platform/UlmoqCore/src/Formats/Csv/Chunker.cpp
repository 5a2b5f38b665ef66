// The file is cut after terminators into blocks, each of which therefore starts either with a record or inside quotes.
// The blocks are surveyed in parallel, under both assumptions if need be; a walk over the surveys then tells which
// held.

#include "Formats/Csv/Chunker.hpp"

#include <algorithm>
#include <optional>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq::csv {
namespace {

enum class Start { withRecord, inQuotes };

/// What a block holds, under an assumption about its start.
struct Survey {
  /// Where its first own line starts, unless the quote that it starts in outlasts it.
  std::optional<std::uint64_t> firstLine;
  /// How many lines start in it.
  std::uint64_t lineCount = 0;
  /// Where its last line starts, if that ends in quotes.
  std::optional<std::uint64_t> openLine;
};

std::vector<Extent> blocksOf(const kembrik::InputFile& file, Extent extent, const Dialect& dialect,
                             std::uint64_t blockSize) {
  std::vector<Extent> blocks;
  while (extent.size() > blockSize && dialect.hasUnmistakableTerminator()) {
    Cursor cursor(file, {extent.begin + blockSize, extent.end}, dialect);
    cursor.skipLine();
    blocks.push_back({extent.begin, cursor.offset()});
    extent.begin = cursor.offset();
  }
  if (extent.size() > 0) blocks.push_back(extent);
  return blocks;
}

/// `std::count`, in runs so short that the sums fit in bytes, of which the processor adds many at once.
std::uint64_t occurrences(std::string_view text, char wanted) {
  constexpr std::size_t runLength = 192;
  std::uint64_t total = 0;
  for (std::size_t start = 0; start < text.size(); start += runLength) {
    std::uint8_t inRun = 0;
    for (const char byte : text.substr(start, runLength)) inRun += byte == wanted;
    total += inRun;
  }
  return total;
}

/// Surveys `text`, which holds `block`, and may be changed.
Survey surveyOf(std::string& text, Extent block, const Dialect& dialect, Start start) {
  if (dialect.hasUnmistakableTerminator() && (dialect.quote.empty() || text.find(dialect.quote) == std::string::npos)) {
    if (start == Start::inQuotes) return {};
    return {block.begin, occurrences(text, dialect.terminator.front()) + !text.ends_with(dialect.terminator)};
  }

  if (start == Start::inQuotes) text.insert(0, dialect.quote);
  Parser parser(text, dialect);
  const auto offset = [&] { return block.end - (text.size() - parser.offset()); };
  std::vector<Field> fields;
  // Only where lines end matters here, so one field of each is kept.
  if (start == Start::inQuotes && parser.readLine(fields, 0) == Line::unclosed) return {};

  Survey survey{.firstLine = offset()};
  for (; !parser.isAtEnd(); ++survey.lineCount) {
    const std::uint64_t lineStart = offset();
    fields.clear();
    if (parser.readLine(fields, 0) == Line::unclosed) survey.openLine = lineStart;
  }
  return survey;
}

std::vector<Survey> surveysOf(const kembrik::InputFile& file, const std::vector<Extent>& blocks, const Dialect& dialect,
                              Start start) {
  std::vector<Survey> surveys(blocks.size());
  std::vector<std::string> texts(kembrik::threadCount());
  kembrik::parallelFor(blocks.size(), [&](std::size_t index) {
    std::string& text = texts[kembrik::threadIndex()];
    readExtent(file, blocks[index], text);
    surveys[index] = surveyOf(text, blocks[index], dialect, start);
  });
  return surveys;
}

}  // namespace

std::vector<Chunk> chunksOf(const kembrik::InputFile& file, Extent extent, const Dialect& dialect,
                            std::uint64_t chunkSize) {
  const std::vector<Extent> blocks = blocksOf(file, extent, dialect, chunkSize);
  const std::vector<Survey> outside = surveysOf(file, blocks, dialect, Start::withRecord);
  std::vector<Survey> inside;

  std::vector<Chunk> chunks;
  std::optional<std::uint64_t> openLine;
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    if (openLine && inside.empty()) inside = surveysOf(file, blocks, dialect, Start::inQuotes);
    const Survey& survey = openLine ? inside[index] : outside[index];
    if (!survey.firstLine) continue;
    if (!chunks.empty()) chunks.back().extent.end = *survey.firstLine;
    chunks.push_back({{*survey.firstLine, extent.end}, survey.lineCount});
    openLine = survey.openLine;
  }
  if (openLine) refuseUnclosedQuote(file, dialect, *openLine);
  return chunks;
}

}  // namespace quenfold::ulmoq::csv
