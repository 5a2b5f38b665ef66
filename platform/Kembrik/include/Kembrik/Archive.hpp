#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// Archives: the container of every binary file that the project writes.
///
/// A file is 8 bytes of magic, the version (4 bytes), the payload's size (8), the payload's XXH3 checksum (8) and the
/// payload, all little-endian. The checksum only finds accidents: a reader distrusts the payload all the same.
namespace quenfold::kembrik {

static_assert(std::endian::native == std::endian::little, "archives are written as they lie in memory");

/// A number for which every bit pattern is a value. Flags and enumerations have their own, checked, readers.
template <class T>
concept ArchivedNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

/// Builds a payload.
class ArchiveWriter {
 public:
  /// Appends a number. Name its type, so that the reader's can be seen to match.
  template <ArchivedNumber T>
  void write(std::type_identity_t<T> number) {
    bytes_.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
  /// Appends one byte, 1 or 0.
  void writeFlag(bool flag) { write<std::uint8_t>(flag); }
  /// Appends a case of an enumeration as one byte.
  template <class Enum>
    requires std::is_enum_v<Enum>
  void writeCase(Enum value) {
    write<std::uint8_t>(static_cast<std::uint8_t>(value));
  }
  /// Appends the number of things that follow.
  void writeCount(std::size_t count) { write<std::uint64_t>(count); }
  /// Appends a count and that many bytes.
  void writeText(std::string_view text);
  /// Appends a count and that many texts.
  void writeTexts(std::span<const std::string> texts);
  /// Appends a count and that many numbers.
  template <std::ranges::contiguous_range Numbers>
    requires ArchivedNumber<std::ranges::range_value_t<Numbers>>
  void writeArray(const Numbers& numbers) {
    const std::span all(numbers);
    writeCount(all.size());
    bytes_.append(reinterpret_cast<const char*>(all.data()), all.size_bytes());
  }

  /// The payload so far.
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

/// Reads a payload in the order it was written. It never reads or allocates beyond what the payload holds: anything
/// amiss throws a `KBError` that reads "<subject> is damaged: <problem>.".
class ArchiveReader {
 public:
  /// Reads `payload`, which must outlive the reader. `subject` starts a sentence: "The model file '/a/b.vxmodel'".
  ArchiveReader(std::string_view payload, std::string subject) : rest_(payload), subject_(std::move(subject)) {}

  /// The next number.
  template <ArchivedNumber T>
  [[nodiscard]] T read() {
    T number;
    std::memcpy(&number, take(sizeof number).data(), sizeof number);
    return number;
  }
  /// The next flag.
  [[nodiscard]] bool readFlag();
  /// The next case of an enumeration whose cases count from zero to `last`.
  template <class Enum>
  [[nodiscard]] Enum readCase(Enum last) {
    const auto code = read<std::uint8_t>();
    require(code <= static_cast<std::uint8_t>(last), "it names an unknown kind of thing");
    return static_cast<Enum>(code);
  }
  /// The next count, of things that each take at least `bytesEach` bytes of what is left.
  [[nodiscard]] std::size_t readCount(std::size_t bytesEach = 1);
  /// The next text. Its bytes are not checked to be UTF-8.
  [[nodiscard]] std::string readText();
  /// The next texts.
  [[nodiscard]] std::vector<std::string> readTexts();
  /// The next array.
  template <ArchivedNumber T, class Allocator = std::allocator<T>>
  [[nodiscard]] std::vector<T, Allocator> readArray() {
    std::vector<T, Allocator> numbers(readCount(sizeof(T)));
    const std::string_view bytes = take(numbers.size() * sizeof(T));
    bytes.copy(reinterpret_cast<char*>(numbers.data()), bytes.size());
    return numbers;
  }

  /// Fails with `problem` unless `holds`.
  void require(bool holds, std::string_view problem) const {
    if (!holds) fail(problem);
  }
  /// Throws the reader's error. `problem` is a clause without a full stop: "a tree links to itself".
  [[noreturn]] void fail(std::string_view problem) const;
  /// Fails unless the whole payload has been read.
  void finish() const;

 private:
  std::string_view take(std::size_t count);

  std::string_view rest_;
  std::string subject_;
};

/// One kind of archive.
struct ArchiveFormat {
  std::string_view magic;  ///< Exactly 8 bytes.
  std::uint32_t version;   ///< What is written, and the newest that is read.
  std::string_view noun;   ///< What messages call such a file: "model file".
};

/// An archive whose magic, version, size and checksum have been found right.
struct Archive {
  std::uint32_t version;  ///< The version that it was written in.
  std::string payload;    ///< What it holds.
  std::string subject;    ///< How messages name it.

  /// A reader of the payload, valid as long as this archive.
  [[nodiscard]] ArchiveReader reader() const& { return {payload, subject}; }
  ArchiveReader reader() const&& = delete;
};

/// Writes an archive, whole or not at all. Throws `KBError`.
void writeArchive(const std::string& path, const ArchiveFormat& format, std::string_view payload);

/// Reads an archive. Throws a `KBError` that names the file if it is foreign, too new, truncated or altered. The
/// checksum of a large payload is checked from the file before the memory to hold the payload is taken.
[[nodiscard]] Archive readArchive(const std::string& path, const ArchiveFormat& format);

/// Whether `path` is a readable file that starts with the format's magic.
[[nodiscard]] bool isArchive(const std::string& path, const ArchiveFormat& format);

}  // namespace quenfold::kembrik
