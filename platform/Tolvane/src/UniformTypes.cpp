/*
 * Answers both questions about formats from one constant table: a tag is matched against the
 * extensions of each row, and a type against the identifiers, whose row then names the wider type.
 */
#include <algorithm>
#include <array>

#include <Kembrik/Unicode.hpp>
#include <Tolvane/UniformTypes.hpp>

namespace quenfold {
namespace {

/// The wider type of the formats that are known but that nothing here can decode.
constexpr std::string_view opaqueData = "tolvane.data";

struct Format {
  std::string_view identifier;
  std::string_view wider;
  std::array<std::string_view, 3> extensions;
};

// The extensions must be in lower case, since tags are lowercased before they are compared. If two
// rows shared one, the earlier would win.
constexpr Format formats[] = {
    {"tolvane.jpeg", kTYTypeImage, {"jpg", "jpeg", "jpe"}},
    {"tolvane.png", kTYTypeImage, {"png"}},

    {"tolvane.wav", kTYTypeAudio, {"wav", "wave"}},
    {"tolvane.aiff", kTYTypeAudio, {"aif", "aiff", "aifc"}},
    {"tolvane.flac", kTYTypeAudio, {"flac"}},
    {"tolvane.ogg", kTYTypeAudio, {"ogg", "oga"}},
    {"tolvane.mp3", kTYTypeAudio, {"mp3"}},

    {"tolvane.plain-text", kTYTypeText, {"txt", "text", "log"}},
    {"tolvane.csv", kTYTypeText, {"csv"}},
    {"tolvane.tsv", kTYTypeText, {"tsv"}},
    {"tolvane.markdown", kTYTypeText, {"md", "markdown"}},
    {"tolvane.html", kTYTypeText, {"html", "htm"}},
    {"tolvane.xml", kTYTypeText, {"xml"}},
    {kTYTypeJSON, kTYTypeText, {"json"}},

    {"tolvane.gif", opaqueData, {"gif"}},
    {"tolvane.bmp", opaqueData, {"bmp"}},
    {"tolvane.tiff", opaqueData, {"tif", "tiff"}},
    {"tolvane.webp", opaqueData, {"webp"}},
    {"tolvane.heif", opaqueData, {"heif", "heic", "avif"}},
    {"tolvane.svg", opaqueData, {"svg"}},
    {"tolvane.mpeg-4", opaqueData, {"mp4", "m4a", "aac"}},
    {"tolvane.opus", opaqueData, {"opus"}},
    {"tolvane.pdf", opaqueData, {"pdf"}},
    {"tolvane.archive", opaqueData, {"zip", "tar", "gz"}},
};

}  // namespace

std::optional<std::string> TYTypeCreatePreferredIdentifierForTag(TYTagClass, std::string_view tag) {
  // Rows with fewer than three extensions are padded with empty strings, so an empty tag would
  // match the first of them, PNG.
  if (tag.empty()) return std::nullopt;
  const std::string extension = kembrik::lowercasedASCII(tag);
  for (const Format& format : formats)
    if (std::ranges::count(format.extensions, extension) > 0) return std::string(format.identifier);
  return std::nullopt;
}

bool TYTypeConformsTo(std::string_view type, std::string_view wider) {
  // One step up is enough, as no row's wider type is itself the identifier of a row.
  // "tolvane.jpeg" conforms to "tolvane.image" through its row, while "tolvane.image" has no row
  // and conforms only to itself, as does an unknown type.
  const Format* format = std::ranges::find(formats, type, &Format::identifier);
  return type == wider || (format != std::ranges::end(formats) && format->wider == wider);
}

}  // namespace quenfold
