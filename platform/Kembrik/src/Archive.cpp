/*
 * Reads and writes files that consist of a fixed header (magic, version, payload size, payload
 * hash) and the payload. `writeArchive` builds the header with an `ArchiveWriter` and stores both
 * parts through an `OutputFile`; `readArchive` takes the header apart with an `ArchiveReader` and
 * checks version and size before it allocates the payload. The reader consumes its view from the
 * front, so fields must be read in the order in which they were written. A failed check ends in a
 * `KBError` that names the damaged subject.
 */
#include <algorithm>
#include <cassert>
#include <memory>
#include <new>
#include <vector>

#include <fmt/core.h>
#include <xxhash.h>

#include <Kembrik/Archive.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::kembrik {
namespace {

constexpr std::size_t magicSize = 8;
// 8 bytes of magic, 4 of version and 8 each for size and checksum make 28.
constexpr std::size_t headerSize = magicSize + sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);

/// The file's header, or as much of it as there is.
std::string headerOf(const InputFile& file) {
  std::string header(std::min<std::uint64_t>(file.size(), headerSize), '\0');
  file.read(0, header.data(), header.size());
  return header;
}

/// Payloads larger than this are checked as they are read from the file, before the memory to hold them is taken: a
/// damaged file is refused as such, whatever size it declares, and not for the memory that it would need.
constexpr std::uint64_t checkedBeforeReading = std::uint64_t{64} << 20;
constexpr std::size_t checkedAtOnce = std::size_t{1} << 20;

/// The checksum of the `size` bytes of `file` from `offset` on, as `hashOf` gives it, read a piece at a time.
std::uint64_t checksumOf(const InputFile& file, std::uint64_t offset, std::uint64_t size) {
  // The smart pointer frees the state even when a read below throws.
  const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
  if (!state || XXH3_64bits_reset(state.get()) == XXH_ERROR) throw std::bad_alloc();
  std::vector<char> piece(checkedAtOnce);
  for (std::uint64_t done = 0; done < size;) {
    // The last piece may be shorter: 2.5 MB are read as 1, 1 and 0.5 MB.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - done));
    file.read(offset + done, piece.data(), count);
    XXH3_64bits_update(state.get(), piece.data(), count);
    done += count;
  }
  return XXH3_64bits_digest(state.get());
}

}  // namespace

void ArchiveWriter::writeText(std::string_view text) {
  // The length goes first, so a text needs no terminator and may contain zero bytes.
  writeCount(text.size());
  bytes_ += text;
}

void ArchiveWriter::writeTexts(std::span<const std::string> texts) {
  writeCount(texts.size());
  for (const std::string& text : texts) writeText(text);
}

bool ArchiveReader::readFlag() {
  const auto byte = read<std::uint8_t>();
  require(byte <= 1, "a flag is neither set nor clear");
  return byte == 1;
}

std::size_t ArchiveReader::readCount(std::size_t bytesEach) {
  const auto count = read<std::uint64_t>();
  // Dividing what is left, instead of multiplying the count, cannot overflow: with 40 bytes left
  // and 8 for each element, a count of 5 passes and 6 fails. Callers can therefore size a
  // container by the result without a damaged count asking for far more than the file could fill.
  require(count <= rest_.size() / std::max<std::size_t>(bytesEach, 1), "it counts more than it holds");
  return count;
}

std::string ArchiveReader::readText() { return std::string(take(readCount())); }

std::vector<std::string> ArchiveReader::readTexts() {
  // Each text takes at least the 8 bytes of its own count, even when it is empty.
  std::vector<std::string> texts(readCount(sizeof(std::uint64_t)));
  for (std::string& text : texts) text = readText();
  return texts;
}

void ArchiveReader::fail(std::string_view problem) const {
  throw KBError(fmt::format("{} is damaged: {}.", subject_, problem));
}

// Belongs after the last field, as bytes still unread then count as damage.
void ArchiveReader::finish() const { require(rest_.empty(), "it goes on after its end"); }

// The view points into the reader's input and copies nothing, so it is valid only as long as those
// bytes are.
std::string_view ArchiveReader::take(std::size_t count) {
  require(count <= rest_.size(), "it ends too soon");
  const std::string_view taken = rest_.substr(0, count);
  rest_.remove_prefix(count);
  return taken;
}

void writeArchive(const std::string& path, const ArchiveFormat& format, std::string_view payload) {
  assert(format.magic.size() == magicSize);
  ArchiveWriter fields;
  fields.write<std::uint32_t>(format.version);
  fields.write<std::uint64_t>(payload.size());
  fields.write<std::uint64_t>(hashOf(payload));

  // The file at `path` stays as it was until `commit`, so an exception from either write leaves it
  // untouched.
  OutputFile file(path);
  file.write(std::string(format.magic) + fields.bytes());
  file.write(payload);
  file.commit();
}

Archive readArchive(const std::string& path, const ArchiveFormat& format) {
  const InputFile file(path);
  const std::string header = headerOf(file);
  // A file shorter than the magic is refused here too, before `substr` skips those bytes.
  if (!header.starts_with(format.magic)) throw KBError(fmt::format("The file '{}' is no {}.", path, format.noun));

  Archive archive{.subject = fmt::format("The {} '{}'", format.noun, path)};
  ArchiveReader fields(std::string_view(header).substr(magicSize), archive.subject);
  archive.version = fields.read<std::uint32_t>();
  const auto size = fields.read<std::uint64_t>();
  const auto checksum = fields.read<std::uint64_t>();
  if (archive.version < 1 || archive.version > format.version)
    throw KBError(fmt::format("{} has format version {}, but the newest that can be read is {}.", archive.subject,
                              archive.version, format.version));
  fields.require(size <= file.size() - headerSize, "it ends too soon");
  fields.require(size == file.size() - headerSize, "it goes on after its end");
  if (size > checkedBeforeReading)
    fields.require(checksumOf(file, headerSize, size) == checksum, "its checksum does not match");

  archive.payload.resize(size);
  file.read(headerSize, archive.payload.data(), size);
  // Large payloads are checked again, because the bytes now in memory come from a second read of
  // the file.
  fields.require(hashOf(archive.payload) == checksum, "its checksum does not match");
  return archive;
}

// Only the magic is compared, so a true result does not promise that `readArchive` accepts the
// version or the checksum. A file that cannot be opened or read gives false.
bool isArchive(const std::string& path, const ArchiveFormat& format) {
  try {
    return headerOf(InputFile(path)).starts_with(format.magic);
  } catch (const KBError&) {
    return false;
  }
}

}  // namespace quenfold::kembrik
