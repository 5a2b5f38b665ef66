#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Tables/Buffer.hpp"

namespace quenfold::ulmoq {

/// The position of a text in a `TextPool`.
using TextCode = std::uint32_t;

/// Immutable, packed texts, to which the cells of text columns refer by code. So selecting and sorting rows moves no
/// text. A pool may hold a text more than once, and texts that no cell refers to.
class TextPool {
 public:
  TextPool() = default;
  /// Text `code` is the bytes from `offsets[code]` up to `offsets[code + 1]`. The offsets rise from 0 to the number of
  /// bytes, and each text is well-formed UTF-8.
  TextPool(Buffer<std::uint64_t> offsets, Buffer<char> bytes);

  /// The texts of all pools in turn, copied in parallel.
  [[nodiscard]] static TextPool joined(std::span<const TextPool> pools);

  [[nodiscard]] std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  [[nodiscard]] std::string_view operator[](std::size_t code) const {
    return {bytes_.span().data() + offsets_[code], offsets_[code + 1] - offsets_[code]};
  }
  /// All texts, end to end.
  [[nodiscard]] std::string_view bytes() const { return {bytes_.span().data(), bytes_.size()}; }

  /// Whether both are copies of one pool.
  [[nodiscard]] bool isSameAs(const TextPool& other) const;
  /// These texts, then those of `other`. A chain of extensions takes linear time.
  [[nodiscard]] TextPool extended(const TextPool& other) const;
  /// The same texts in their canonical composition, where equivalent ones have equal bytes. Mostly this very pool.
  [[nodiscard]] TextPool composed() const;

 private:
  Buffer<std::uint64_t> offsets_;
  Buffer<char> bytes_;
};

/// Fills a pool, and gives a repeated text its earlier code for as long as repeats are common enough to pay for the
/// search. Parallel work takes one coder for each chunk, and joins the pools.
class TextCoder {
 public:
  /// The code of `text`, which is copied if it is new.
  [[nodiscard]] TextCode code(std::string_view text);
  [[nodiscard]] TextPool finish() &&;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    TextCode code = noRow;
  };

  TextCode add(std::string_view text);
  /// Makes room for more texts, or ends the search for repeats.
  void growIndex();

  RawVector<std::uint64_t> offsets_{0};
  RawVector<char> bytes_;
  std::size_t usedBytes_ = 0;
  std::vector<Slot> index_ = std::vector<Slot>(16);  // empty once the search has ended
  std::size_t repeats_ = 0;
};

}  // namespace quenfold::ulmoq
