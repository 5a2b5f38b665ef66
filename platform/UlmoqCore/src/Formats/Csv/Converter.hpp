#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Formats/Csv/Parser.hpp"
#include "Tables/Column.hpp"

namespace quenfold::ulmoq::csv {

/// Decides which fields are missing, and which are texts whatever they look like.
class FieldRules {
 public:
  /// `quotesMeanText` is false for a file that quotes all its fields, where quotes say nothing about a type.
  FieldRules(std::vector<std::string> missingValues, bool quotesMeanText);

  [[nodiscard]] bool isText(const Field& field) const {
    return field.isQuoted && (quotesMeanText_ || field.raw.empty());
  }
  [[nodiscard]] bool isMissing(const Field& field) const {
    return (missingLengths_ & lengthBit(field.raw)) && !isText(field) && isMissingValue(field.raw);
  }

 private:
  [[nodiscard]] static std::uint64_t lengthBit(std::string_view text) { return std::uint64_t{1} << text.size() % 64; }
  [[nodiscard]] bool isMissingValue(std::string_view text) const;

  std::vector<std::string> missingValues_;
  std::uint64_t missingLengths_ = 0;
  bool quotesMeanText_;
};

/// The fields of one column in some consecutive rows.
struct FieldBatch {
  const Parser& parser;
  /// The first row's field. Each next row's lies `stride` fields further on.
  const Field* first;
  std::size_t stride;
  std::size_t rowCount;
  bool isWellFormedUTF8;

  [[nodiscard]] const Field& operator[](std::size_t row) const { return first[row * stride]; }
};

/// The place that is set aside for the rows of one chunk, and how many it has turned out to have.
struct RowRange {
  std::size_t first = 0;
  std::size_t count = 0;
};

/// Turns the fields of one column into its cells, which the chunks write side by side straight into the final buffer.
///
/// The column starts as integers, and widens to doubles and to texts when any chunk meets a field that calls for it.
/// What was converted before that `isStale`, and must be converted again.
class Converter {
 public:
  /// The share of one chunk, for the use of one thread.
  class Piece {
   public:
    /// Converts the chunk's next rows, of which the first has the place `firstRow` in the column.
    void add(Converter& column, const FieldBatch& batch, std::size_t firstRow);

   private:
    friend class Converter;
    Type narrowest_ = Type::text;
    std::optional<TextCoder> coder_;
    std::vector<Row> missingRows_;
  };

  Converter(const FieldRules& rules, std::size_t capacity, std::size_t chunkCount);

  /// Takes in what a chunk has converted, in the place of what it may have before. Chunks can do so side by side.
  void accept(std::size_t chunk, Piece piece);
  [[nodiscard]] bool isStale(std::size_t chunk) const { return shares_[chunk].narrowest < type_; }

  /// The column, once no chunk is stale. `ranges` has one entry for each chunk.
  [[nodiscard]] Column finish(std::span<const RowRange> ranges) &&;

 private:
  /// A buffer for the whole column that is allocated when it is first needed. It is small, since a wide file has many.
  template <class Element>
  struct Lazy {
    Element* data(std::size_t capacity);
    std::once_flag allocation;
    RawVector<Element> elements;
  };

  struct Share {
    Type narrowest = Type::text;
    TextPool pool;
    std::vector<Row> missingRows;
  };

  /// Converts the batch to `type`, as far as it fits. Tells whether all of it did.
  [[nodiscard]] bool convert(Type type, const FieldBatch& batch, std::size_t firstRow, Piece& piece);
  [[nodiscard]] Validity validity(std::span<const RowRange> ranges) const;
  [[nodiscard]] Column texts(std::span<const RowRange> ranges, Validity validity);

  const FieldRules& rules_;
  std::size_t capacity_;
  std::atomic<Type> type_ = Type::integer;
  std::atomic<bool> hasEscapedBracket_ = false;
  Lazy<std::int64_t> integers_;
  Lazy<double> reals_;
  Lazy<TextCode> codes_;
  std::vector<Share> shares_;
};

}  // namespace quenfold::ulmoq::csv
