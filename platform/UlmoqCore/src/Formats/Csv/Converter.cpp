/*
 * Converts the fields of one CSV column, whose chunks may be handled by several threads, into the
 * narrowest type that fits. The chunks write into shared buffers, each at its own rows, while
 * `type_` only widens, from integer to real to text. A piece collects the missing rows and texts
 * of its chunk through `add`, `accept` files it under the chunk's index, and `finish` assembles
 * the column. Since `finish` reads only the buffer of the final type, all chunks must have been
 * converted at that type before.
 */
#include "Formats/Csv/Converter.hpp"

#include <algorithm>
#include <cstring>

#include <Kembrik/Unicode.hpp>

#include "Tables/ColumnBuilder.hpp"
#include "Values/JsonNotation.hpp"
#include "Values/Numbers.hpp"

namespace quenfold::ulmoq::csv {
namespace {

// `Piece::add` takes the minimum of two types as the narrower one.
static_assert(Type::integer < Type::real && Type::real < Type::text, "a column widens in this order");

/// Closes the gaps that chunks have left behind their rows.
template <class Element>
RawVector<Element> packed(RawVector<Element> cells, std::span<const RowRange> ranges) {
  // The ranges must be in ascending order, so that no cell is overwritten before it has moved.
  // Ranges of 2 cells at 0 and 3 cells at 5 move the latter to 2 and leave 5 cells. Source and
  // target can overlap, hence `memmove`.
  std::size_t size = 0;
  for (const auto [first, count] : ranges) {
    if (first != size && count > 0) std::memmove(&cells[size], &cells[first], count * sizeof(Element));
    size += count;
  }
  cells.resize(size);
  return cells;
}

/// The containers that the cells of a text column spell out, if all do and all are of one type.
std::optional<Column> containersIn(const Column& texts) {
  const auto containerAt = [&](std::size_t row) { return json::containerFrom(texts.text(row)); };
  // The search has no bound and needs a cell that is present; `finish` returns earlier if there is
  // none.
  std::size_t firstPresent = 0;
  while (texts.isMissing(firstPresent)) ++firstPresent;
  // The first present cell settles the type, so a column of ordinary texts is given up after one
  // attempt.
  const std::optional<Value> first = containerAt(firstPresent);
  if (!first) return std::nullopt;

  constexpr std::size_t cellsPerBlock = 1024;
  std::vector<Column> blocks(kembrik::blockCount(texts.size(), cellsPerBlock));
  // Once a cell does not fit, the other blocks stop early too. Their columns are then too short,
  // but are dropped below.
  std::atomic<bool> allFit = true;
  kembrik::parallelBlocks(texts.size(), cellsPerBlock, [&](std::size_t begin, std::size_t end) {
    ColumnBuilder builder(first->type());
    for (std::size_t row = begin; row < end && allFit; ++row) {
      const std::optional<Value> cell = texts.isMissing(row) ? Value() : containerAt(row);
      if (cell && (cell->isUndefined() || cell->type() == first->type()))
        builder.append(*cell);
      else
        allFit = false;
    }
    blocks[begin / cellsPerBlock] = std::move(builder).finish();
  });
  if (!allFit) return std::nullopt;
  Column containers;
  for (Column& block : blocks) containers = containers.appending(std::exchange(block, {}));
  return containers;
}

}  // namespace

FieldRules::FieldRules(std::vector<std::string> missingValues, bool quotesMeanText)
    : missingValues_(std::move(missingValues)), quotesMeanText_(quotesMeanText) {
  // The empty text is missing whatever the caller lists. It must be added before the lengths are
  // gathered.
  missingValues_.emplace_back();
  for (const std::string& text : missingValues_) missingLengths_ |= lengthBit(text);
}

bool FieldRules::isMissingValue(std::string_view text) const {
  return std::ranges::any_of(missingValues_, [&](const std::string& missing) {
    // Size and first character are compared first because that is cheap. The test for emptiness
    // guards `front`.
    return missing.size() == text.size() && (text.empty() || (missing.front() == text.front() && missing == text));
  });
}

template <class Element>
Element* Converter::Lazy<Element>::data(std::size_t capacity) {
  // The first thread that needs this type allocates, and others wait for it. A type that is never
  // tried costs no memory.
  std::call_once(allocation, [&] { elements.resize(capacity); });
  return elements.data();
}

void Converter::Piece::add(Converter& column, const FieldBatch& batch, std::size_t firstRow) {
  const std::size_t earlierMissing = missingRows_.size();
  Type type = column.type_;
  while (!column.convert(type, batch, firstRow, *this)) {
    // The failed attempt may have noted missing rows already; kept, they would be counted twice in
    // `finish`.
    missingRows_.resize(earlierMissing);
    // Widens by one step, and only if the column still has the type that failed; otherwise another
    // thread has widened it, and its type is taken over. With 1.5 an integer column becomes real,
    // with abc then text, which accepts every field and so ends the loop.
    column.type_.compare_exchange_strong(type, type == Type::integer ? Type::real : Type::text);
    type = column.type_;
  }
  narrowest_ = std::min(narrowest_, type);
}

Converter::Converter(const FieldRules& rules, std::size_t capacity, std::size_t chunkCount)
    : rules_(rules), capacity_(capacity), shares_(chunkCount) {}

void Converter::accept(std::size_t chunk, Piece piece) {
  // Each chunk has a slot of its own, so that no lock is needed.
  shares_[chunk] = {piece.narrowest_, piece.coder_ ? std::move(*piece.coder_).finish() : TextPool(),
                    std::move(piece.missingRows_)};
}

bool Converter::convert(Type type, const FieldBatch& batch, std::size_t firstRow, Piece& piece) {
  const auto fill = [&](auto& buffer, const auto& convertField) {
    auto* cells = buffer.data(capacity_) + firstRow;
    for (std::size_t row = 0; row < batch.rowCount; ++row) {
      if (rules_.isMissing(batch[row])) {
        cells[row] = 0;
        // The row counts within the shared buffer, gaps included, as `validity` expects.
        piece.missingRows_.push_back(static_cast<Row>(firstRow + row));
      } else if (!convertField(batch[row], cells[row])) {
        return false;
      }
    }
    return true;
  };
  const auto toNumber = [&](const Field& field, auto& number) {
    // A field that the rules take for text is no number, even if it would parse as one.
    return !rules_.isText(field) && parseNumber(field.raw, number);
  };
  if (type == Type::integer) return fill(integers_, toNumber);
  if (type == Type::real) return fill(reals_, toNumber);

  // Codes count within this piece's own pool until `texts` shifts them.
  TextCoder& coder = piece.coder_ ? *piece.coder_ : piece.coder_.emplace();
  std::string scratch;
  return fill(codes_, [&](const Field& field, TextCode& code) {
    // A single such field keeps the whole column as text, because `finish` then does not look for
    // containers.
    if (field.isEncoded && batch.parser.startsWithEscapedBracket(field)) hasEscapedBracket_ = true;
    const std::string_view text = batch.parser.decoded(field, scratch);
    code = batch.isWellFormedUTF8 ? coder.code(text) : coder.code(kembrik::repairedUTF8(text));
    return true;
  });
}

Column Converter::finish(std::span<const RowRange> ranges) && {
  std::size_t rowCount = 0;
  std::size_t missingCount = 0;
  for (const RowRange& range : ranges) rowCount += range.count;
  for (const Share& share : shares_) missingCount += share.missingRows.size();
  // Holds for a column without rows too. Beyond this point at least one cell is present.
  if (missingCount == rowCount) return Column::missing(Type::undefined, rowCount);

  const Validity present = missingCount > 0 ? validity(ranges) : Validity();
  if (type_ == Type::integer) return Column::ofIntegers(packed(std::move(integers_.elements), ranges), present);
  if (type_ == Type::real) return Column::ofReals(packed(std::move(reals_.elements), ranges), present);
  const Column column = texts(ranges, present);
  return hasEscapedBracket_ ? column : containersIn(column).value_or(column);
}

Validity Converter::validity(std::span<const RowRange> ranges) const {
  RawVector<std::uint8_t> present = filled<std::uint8_t>(capacity_, 1);
  for (const Share& share : shares_)
    for (const Row row : share.missingRows) present[row] = 0;
  // Packed with the same ranges as the cells, so that both stay aligned.
  return packed(std::move(present), ranges);
}

Column Converter::texts(std::span<const RowRange> ranges, Validity validity) {
  std::vector<TextPool> pools;
  for (Share& share : shares_) pools.push_back(std::move(share.pool));
  // A chunk's codes start after the texts of all earlier pools. Pools of 3, 2 and 4 texts start at
  // 0, 3 and 5, so code 1 of the third becomes 6. This needs `ranges` and `shares_` in the same
  // order of chunks.
  const auto firstCodes = offsetsOf(pools.size(), [&](std::size_t chunk) { return pools[chunk].size(); });
  kembrik::parallelFor(ranges.size(), [&](std::size_t chunk) {
    const auto shift = static_cast<TextCode>(firstCodes[chunk]);
    // Shifts before packing, while the ranges still tell which cells belong to which chunk.
    for (TextCode& code : std::span(codes_.elements).subspan(ranges[chunk].first, ranges[chunk].count)) code += shift;
  });
  return Column::ofTexts(packed(std::move(codes_.elements), ranges), TextPool::joined(pools), std::move(validity));
}

}  // namespace quenfold::ulmoq::csv
