// Whether a file is read must not depend on the size of the chunks, and what is written of its table must be readable.

#include <optional>

#include "Formats/Json/Reader.hpp"
#include "Formats/Json/Writer.hpp"
#include "Support/Fuzzing.hpp"
#include "Support/Tables.hpp"

namespace quenfold::fuzz {
namespace {

using namespace ulmoq;

std::optional<Table> tryReading(const std::string& path, std::size_t chunkSize) {
  try {
    return json::read(path, chunkSize);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

void run(std::string_view input) {
  const std::string path = fileWith(input);
  const auto whole = tryReading(path, json::defaultChunkSize);
  const auto chunked = tryReading(path, 1);
  require(whole.has_value() == chunked.has_value(), "chunks change no verdict");
  if (!whole) return;
  require(spelled(*whole) == spelled(*chunked), "chunks change nothing");

  json::write(*whole, path);
  require(json::read(path).rowCount() == whole->rowCount(), "what is written reads back");
}

}  // namespace quenfold::fuzz
