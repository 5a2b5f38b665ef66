#include "Formats/TextFiles.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include <Kembrik/Files.hpp>
#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t cellsPerBlock = std::size_t{1} << 17;

/// Hands out the places in a file to blocks, in the order of their numbers.
class Queue {
 public:
  explicit Queue(std::uint64_t start) : end_(start) {}

  /// Waits for the blocks before `block`, and gives the offset for its `size` bytes; nothing if one of them failed.
  std::optional<std::uint64_t> claim(std::size_t block, std::size_t size) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ == block || isAbandoned_; });
    if (isAbandoned_) return std::nullopt;
    ++next_;
    changed_.notify_all();
    return std::exchange(end_, end_ + size);
  }

  /// Lets go of all that wait.
  void abandon() {
    const std::scoped_lock lock(mutex_);
    isAbandoned_ = true;
    changed_.notify_all();
  }

  /// Where the last block ends, once no thread is at work.
  [[nodiscard]] std::uint64_t end() const { return end_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::uint64_t end_;
  bool isAbandoned_ = false;
};

/// About how many numbers' worth of text a row of the column makes.
std::size_t weightOf(const Column& column) {
  const bool isNested = column.type() == Type::list || column.type() == Type::dictionary;
  return 1 + (isNested ? column.elements().size() / std::max<std::size_t>(column.size(), 1) : 0);
}

}  // namespace

void refuseForLackOfMemory(std::string_view path) {
  throw Error("Cannot read '{}': There is not enough memory to read it.", quotation(path));
}

void writeRows(const std::string& path, std::string_view prologue, const Table& table, RowPrinter print,
               std::string_view epilogue) {
  std::size_t cellsPerRow = 1;
  for (const Column& column : table.columns()) cellsPerRow += weightOf(column);
  const std::size_t blockRows = std::max<std::size_t>(cellsPerBlock / cellsPerRow, 1);

  kembrik::OutputFile file(path);
  file.write(prologue);
  Queue queue(prologue.size());
  std::vector<TextBuffer> buffers(kembrik::threadCount());
  kembrik::parallelBlocks(table.rowCount(), blockRows, [&](std::size_t begin, std::size_t end) {
    TextBuffer& text = buffers[kembrik::threadIndex()];
    text.clear();
    try {
      print(begin, end, text);
    } catch (...) {
      queue.abandon();
      throw;
    }
    if (const auto offset = queue.claim(begin / blockRows, text.size()))
      file.writeAt(*offset, {text.data(), text.size()});
  });
  file.writeAt(queue.end(), epilogue);
  file.commit();
}

}  // namespace quenfold::ulmoq
