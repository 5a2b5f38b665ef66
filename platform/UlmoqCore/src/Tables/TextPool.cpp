/*
 * Stores texts end to end in one byte buffer, with offsets that mark where each begins and ends.
 * `TextCoder` builds such a pool text by text and looks repeats up in a hash index, which it drops
 * when they are rare; `finish` then hands its buffers to a `TextPool`. Pools are joined, extended
 * or composed into new ones without changing the order of their texts.
 */
#include "Tables/TextPool.hpp"

#include <string>

#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq {
namespace {

/// A coder searches for repeats at least until it holds this many texts.
constexpr std::size_t textsOnTrial = 4096;
/// After that, it needs one repeat for this many texts to go on.
constexpr std::size_t textsPerRepeat = 8;
/// The index of a coder has at least this many slots for each text.
constexpr std::size_t slotsPerText = 4;

}  // namespace

TextPool::TextPool(Buffer<std::uint64_t> offsets, Buffer<char> bytes)
    : offsets_(std::move(offsets)), bytes_(std::move(bytes)) {
  checkedRowCount(size());
}

TextPool TextPool::joined(std::span<const TextPool> pools) {
  const auto firstCodes = offsetsOf(pools.size(), [&](std::size_t pool) { return pools[pool].size(); });
  const auto firstBytes = offsetsOf(pools.size(), [&](std::size_t pool) { return pools[pool].bytes_.size(); });
  RawVector<std::uint64_t> offsets(firstCodes.back() + 1);
  RawVector<char> bytes(firstBytes.back());
  kembrik::parallelFor(pools.size(), [&](std::size_t index) {
    const TextPool& pool = pools[index];
    std::ranges::copy(pool.bytes(), bytes.data() + firstBytes[index]);
    // Each pool leaves out its last offset, which equals the first of the next pool. Pools with
    // offsets 0, 2, 3 and 0, 3 become 0, 2, then 3, and the closing 6 is set after the loop.
    std::ranges::transform(pool.offsets_.span().first(pool.size()), offsets.data() + firstCodes[index],
                           [shift = firstBytes[index]](std::uint64_t offset) { return offset + shift; });
  });
  offsets.back() = bytes.size();
  return {std::move(offsets), std::move(bytes)};
}

bool TextPool::isSameAs(const TextPool& other) const {
  // Compares addresses, not texts, so equal texts in separate buffers count as different pools.
  return offsets_.span().data() == other.offsets_.span().data() && size() == other.size();
}

TextPool TextPool::extended(const TextPool& other) const {
  // An empty pool may lack even the leading offset 0, so there is nothing to extend.
  if (size() == 0) return other;
  return {offsets_.extended(other.size(), [&](std::size_t code) { return bytes_.size() + other.offsets_[code + 1]; }),
          bytes_.extended(other.bytes_.span())};
}

TextPool TextPool::composed() const {
  // One byte for each block lets threads write side by side, which the packed bits of
  // `vector<bool>` would not.
  std::vector<std::uint8_t> blockChanges(kembrik::blockCount(size(), rowsPerBlock));
  kembrik::parallelBlocks(size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    if (kembrik::isASCII(bytes().substr(offsets_[begin], offsets_[end] - offsets_[begin]))) return;
    while (begin < end && kembrik::isComposed((*this)[begin])) ++begin;
    if (begin < end) blockChanges[begin / rowsPerBlock] = true;
  });
  if (std::ranges::count(blockChanges, true) == 0) return *this;

  // One changed text rebuilds every block, but each text keeps its code.
  std::vector<TextPool> blocks(blockChanges.size());
  kembrik::parallelBlocks(size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    RawVector<std::uint64_t> offsets{0};
    std::string texts;
    for (std::size_t code = begin; code < end; ++code)
      offsets.push_back(texts.append(kembrik::composed((*this)[code])).size());
    blocks[begin / rowsPerBlock] = {std::move(offsets), RawVector<char>(texts.begin(), texts.end())};
  });
  return joined(blocks);
}

TextCode TextCoder::code(std::string_view text) {
  if (index_.empty()) return add(text);
  const auto hash = static_cast<std::uint32_t>(kembrik::hashOf(text));
  // The index size is a power of two, as it starts at 16 and doubles, so the mask replaces a
  // modulo.
  const std::size_t mask = index_.size() - 1;
  std::size_t position = hash & mask;
  for (; index_[position].code != noRow; position = (position + 1) & mask) {
    const auto [slotHash, code] = index_[position];
    if (slotHash == hash &&
        std::string_view(bytes_.data() + offsets_[code], offsets_[code + 1] - offsets_[code]) == text) {
      ++repeats_;
      return code;
    }
  }
  const TextCode code = add(text);
  // `position` is the free slot where the probe ended. It is still valid, since `add` does not
  // touch the index.
  index_[position] = {hash, code};
  if (offsets_.size() * slotsPerText > index_.size()) growIndex();
  return code;
}

TextPool TextCoder::finish() && {
  bytes_.resize(usedBytes_);
  return {std::move(offsets_), std::move(bytes_)};
}

TextCode TextCoder::add(std::string_view text) {
  if (text.size() > bytes_.size() - usedBytes_) {
    // Doubling keeps the copying linear overall. `text` must not point into `bytes_`, whose old
    // storage is released here.
    RawVector<char> larger(2 * bytes_.size() + text.size());
    std::copy_n(bytes_.data(), usedBytes_, larger.data());
    bytes_ = std::move(larger);
  }
  std::ranges::copy(text, bytes_.data() + usedBytes_);
  offsets_.push_back(usedBytes_ += text.size());
  return static_cast<TextCode>(offsets_.size() - 2);
}

void TextCoder::growIndex() {
  const std::vector<Slot> old = std::exchange(index_, {});
  // Returning leaves the index empty, which ends the search for good; codes already given stay
  // valid. With 4096 texts `offsets_` has 4097 entries, so 512 repeats (4096) end it and 513
  // (4104) do not.
  if (offsets_.size() > textsOnTrial && repeats_ * textsPerRepeat < offsets_.size()) return;
  index_.resize(2 * old.size());
  const std::size_t mask = index_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.code == noRow) continue;
    std::size_t position = slot.hash & mask;
    while (index_[position].code != noRow) position = (position + 1) & mask;
    index_[position] = slot;
  }
}

}  // namespace quenfold::ulmoq
