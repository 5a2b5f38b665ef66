#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <Inferra/FeatureEncoder.hpp>
#include <Inferra/SparseRows.hpp>
#include <Kembrik/FunctionRef.hpp>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// A table seen through an encoding, which must outlive it. Rows are encoded when asked for, and a cell that does not
/// suit its encoder, or holds an infinite number as training refuses it, then throws an `Error` that names its column
/// and row.
class EncodedTable {
 public:
  /// Finds the columns by name. Throws `Error` if one is absent.
  EncodedTable(const inferra::FeatureEncoding& encoding, const Table& table);

  /// Calls `body(firstRow, rows)` for blocks of rows that fit the cache, in parallel.
  void forEachBlock(kembrik::FunctionRef<void(std::size_t, const inferra::SparseRows&)> body) const;

  [[nodiscard]] inferra::SparseRows sparse() const;
  /// All features of all rows, with NaN for the missing ones.
  [[nodiscard]] RawVector<float> dense() const;

 private:
  /// Numbers and texts are read straight from the buffers; the rest goes through values.
  enum class Route { numbers, texts, values };

  struct Source {
    const inferra::FeatureEncoder& encoder;
    Column column;
    std::size_t firstFeature;
    Route route = Route::values;
    /// For each text of the column's pool.
    RawVector<std::optional<std::uint32_t>> positions;

    void encode(std::size_t row, inferra::SparseRows& rows) const;
    void encodeValue(std::size_t row, inferra::SparseRows& rows) const;
    [[noreturn]] void refuseInfinity(std::size_t row) const;
  };

  [[nodiscard]] std::size_t rowsInBlock() const;

  std::vector<Source> sources_;
  std::size_t rowCount_;
  std::size_t width_ = 0;
};

}  // namespace quenfold::ulmoq
