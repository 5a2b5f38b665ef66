/*
 * Stores a value as its type followed by its contents, and calls itself for what lists and
 * dictionaries contain. `readValue` has to consume just what `writeValue` appends for the same
 * type, so the two must change together. The checks happen on reading: texts are validated, and a
 * depth is passed down to limit the recursion.
 */
#include "Formats/Binary/ValueArchive.hpp"

#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq::binary {
namespace {

using kembrik::ArchiveReader;

std::string readText(ArchiveReader& archive) {
  std::string text = archive.readText();
  requireText(archive, text);
  return text;
}

List readList(ArchiveReader& archive, int depth) {
  List list;  // It grows as it is read: nested lists could each claim all that is left.
  for (std::size_t count = archive.readCount(); count > 0; --count) list.push_back(readValue(archive, depth));
  return list;
}

Dictionary readDictionary(ArchiveReader& archive, int depth) {
  Dictionary dictionary;
  for (std::size_t count = archive.readCount(); count > 0; --count) {
    // Read in a statement of its own, because C++ does not fix the order in which arguments are
    // evaluated, and the key comes first in the archive.
    Value key = readValue(archive, depth);
    dictionary.set(std::move(key), readValue(archive, depth));
  }
  return dictionary;
}

NdArray readArray(ArchiveReader& archive) {
  // The shape precedes the elements, as in `writeValue`.
  std::vector<std::uint64_t> shape = archive.readArray<std::uint64_t>();
  return {std::move(shape), archive.readArray<double>()};
}

}  // namespace

void writeValue(const Value& value, kembrik::ArchiveWriter& archive) {
  archive.writeCase(value.type());
  switch (value.type()) {
    // The type alone says it all, so nothing follows it.
    case Type::undefined: return;
    case Type::integer: return archive.write<std::int64_t>(value.integer());
    case Type::real: return archive.write<double>(value.real());
    case Type::text: return archive.writeText(value.text());
    case Type::list:
      archive.writeCount(value.list().size());
      for (const Value& element : value.list()) writeValue(element, archive);
      return;
    case Type::dictionary:
      archive.writeCount(value.dictionary().size());
      for (const auto& [key, element] : value.dictionary()) {
        writeValue(key, archive);
        writeValue(element, archive);
      }
      return;
    case Type::array:
      archive.writeArray(value.array().shape());
      archive.writeArray(value.array().elements());
      return;
  }
}

Value readValue(ArchiveReader& archive, int depth) {
  switch (readType(archive)) {
    case Type::integer: return archive.read<std::int64_t>();
    case Type::real: return archive.read<double>();
    case Type::text: return readText(archive);
    case Type::list: return readList(archive, depthInside(archive, depth));
    case Type::dictionary: return readDictionary(archive, depthInside(archive, depth));
    case Type::array: return readArray(archive);
    case Type::undefined: break;
  }
  return {};
}

Type readType(ArchiveReader& archive) { return typeWithCode(archive.read<std::uint8_t>()); }

int depthInside(const ArchiveReader& archive, int depth) {
  // A container may open at any depth below the limit. If that were 3, containers at depths 0, 1
  // and 2 would pass, and one at depth 3 would fail, though a number could stand there.
  archive.require(depth < Value::deepestNesting, "its values are nested too deep");
  return depth + 1;
}

void requireText(const ArchiveReader& archive, std::string_view text) {
  // A zero byte is valid UTF-8, so it needs a test of its own.
  archive.require(kembrik::isValidUTF8(text) && text.find('\0') == std::string_view::npos, "a text is ill-formed");
}

}  // namespace quenfold::ulmoq::binary
