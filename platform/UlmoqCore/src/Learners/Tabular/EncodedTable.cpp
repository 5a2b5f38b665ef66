/*
 * Turns table rows into features by way of one source per encoder. The constructor lays the
 * encoders' features side by side and picks for each column the quickest way to read its cells.
 * `forEachBlock` then encodes blocks of rows in parallel, and both `sparse` and `dense` are built
 * on it, the one joining the blocks in row order and the other spreading each into its own part of
 * a matrix.
 */
#include "Learners/Tabular/EncodedTable.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Learners/FeatureValues.hpp"

namespace quenfold::ulmoq {
namespace {

using Kind = inferra::FeatureEncoder::Kind;

// A block aims at this many features, but the two limits on its rows take precedence.
constexpr std::size_t featuresInBlock = 1 << 16;
constexpr std::size_t leastRowsInBlock = 64;
constexpr std::size_t mostRowsInBlock = 512;

// `std::isinf` is overloaded and cannot be passed as a predicate by its bare name; this can.
bool isInfinite(double number) { return std::isinf(number); }

/// Whether `value` holds a number that training would have refused.
bool holdsInfinity(const VxFeatureValue& value) {
  switch (value.type()) {
    case VxFeatureType::double_: return isInfinite(value.doubleValue());
    case VxFeatureType::doubles: return std::ranges::any_of(value.doublesValue(), isInfinite);
    case VxFeatureType::dictionary:
      return std::ranges::any_of(value.dictionaryValue(), [](const auto& entry) { return isInfinite(entry.second); });
    case VxFeatureType::multiArray: {
      const VxMultiArray& array = value.multiArrayValue();
      for (std::int64_t position = 0; position < array.count(); ++position)
        if (isInfinite(array[position])) return true;
      return false;
    }
    // The other types are let through, and so is NaN in the types above.
    default: return false;
  }
}

}  // namespace

EncodedTable::EncodedTable(const inferra::FeatureEncoding& encoding, const Table& table) : rowCount_(table.rowCount()) {
  for (const inferra::FeatureEncoder& encoder : encoding) {
    // `width_` is still the sum of the earlier widths here, which makes it this source's first
    // feature. Widths of 1, 3 and 2 give first features 0, 1 and 4, and a total of 6.
    Source source{encoder, table.column(encoder.input().name), width_};
    if (encoder.kind() == Kind::number && source.column.isNumeric()) source.route = Route::numbers;
    if (encoder.input().type == VxFeatureType::string && source.column.type() == Type::text) {
      source.route = Route::texts;
      // The column must be replaced before its pool is read, because `encode` looks up `positions`
      // by this column's codes.
      source.column = source.column.compacted();
      const TextPool& pool = source.column.pool();
      // Each text of the pool is looked up once here, so that a row costs only an index, however
      // often its text recurs.
      source.positions = generated<std::optional<std::uint32_t>>(
          pool.size(), [&](std::size_t code) { return encoder.positionOf(pool[code]); });
    }
    sources_.push_back(std::move(source));
    width_ += encoder.width();
  }
}

[[noreturn]] void EncodedTable::Source::refuseInfinity(std::size_t row) const {
  throw Error("Column '{}': Row {} holds an infinite number.", quotation(encoder.input().name), row);
}

inline void EncodedTable::Source::encode(std::size_t row, inferra::SparseRows& rows) const {
  // A missing cell adds no entry, and `dense` shows it as NaN.
  if (column.isMissing(row)) return;
  switch (route) {
    case Route::numbers: {
      const double number = column.number(row);
      if (isInfinite(number)) refuseInfinity(row);
      return encoder.encodeNumber(number, firstFeature, rows);
    }
    case Route::texts: return encoder.encodeText(positions[column.codes()[row]], firstFeature, rows);
    case Route::values: return encodeValue(row, rows);
  }
}

void EncodedTable::Source::encodeValue(std::size_t row, inferra::SparseRows& rows) const {
  // The refusal waits until the try block is over, so that the handler cannot wrap its message in
  // a second one.
  bool isRefused = false;
  try {
    const VxFeatureValue value = featureValueOf(column[row], encoder.input().type);
    isRefused = holdsInfinity(value);
    if (!isRefused) encoder.encode(value, firstFeature, rows);
  } catch (const std::runtime_error& error) {
    throw Error("Column '{}', row {}: {}", quotation(encoder.input().name), row, reasonOf(error));
  }
  if (isRefused) refuseInfinity(row);
}

std::size_t EncodedTable::rowsInBlock() const {
  // A width of 200 gives 327 rows; a width of 100 would give 655 and is held to 512; a width of
  // 5000 would give 13 and is raised to 64.
  return std::clamp(featuresInBlock / width_, leastRowsInBlock, mostRowsInBlock);
}

// The body may run on several threads at once and in any order of blocks, so it must write only
// what belongs to its own block. The rows last only as long as the call.
void EncodedTable::forEachBlock(kembrik::FunctionRef<void(std::size_t, const inferra::SparseRows&)> body) const {
  kembrik::parallelBlocks(rowCount_, rowsInBlock(), [&](std::size_t begin, std::size_t end) {
    inferra::SparseRows rows{width_};
    // Room for one entry per source and row. This is only an estimate, as one cell may yield
    // several entries.
    rows.indices.reserve((end - begin) * sources_.size());
    rows.values.reserve(rows.indices.capacity());
    for (std::size_t row = begin; row < end; ++row) {
      for (const Source& source : sources_) source.encode(row, rows);
      // Ends the row even when it got no entries, or the later rows would move up.
      rows.endRow();
    }
    body(begin, rows);
  });
}

inferra::SparseRows EncodedTable::sparse() const {
  std::vector<inferra::SparseRows> blocks(kembrik::blockCount(rowCount_, rowsInBlock()));
  // Blocks finish in any order, so each is stored by its number: with 512 rows in a block, the one
  // that starts at row 1024 goes to slot 2.
  forEachBlock([&](std::size_t first, const inferra::SparseRows& rows) { blocks[first / rowsInBlock()] = rows; });
  std::size_t entries = 0;
  for (const inferra::SparseRows& block : blocks) entries += block.values.size();
  inferra::SparseRows all{width_};
  all.indices.reserve(entries);
  all.values.reserve(entries);
  // Taking each block out of the list frees its memory once it is appended, so the two copies of
  // the data do not both stay whole.
  for (inferra::SparseRows& block : blocks) all.append(std::exchange(block, {}));
  return all;
}

RawVector<float> EncodedTable::dense() const {
  RawVector<float> features(rowCount_ * width_);
  forEachBlock([&](std::size_t first, const inferra::SparseRows& rows) {
    // The blocks' parts of the matrix do not overlap, so they can be filled without a lock.
    rows.spreadInto(std::span(features).subspan(first * width_, rows.rowCount() * width_));
  });
  return features;
}

}  // namespace quenfold::ulmoq
