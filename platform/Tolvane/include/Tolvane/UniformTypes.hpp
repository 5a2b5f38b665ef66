#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Uniform types: names for the formats of files, each of which may be a special case of a wider one.
/// A format only counts as an image or as audio if the platform can decode it.
namespace quenfold {

/// JPEG and PNG.
inline constexpr std::string_view kTYTypeImage = "tolvane.image";
/// WAV, AIFF, FLAC, Ogg and MP3.
inline constexpr std::string_view kTYTypeAudio = "tolvane.audio";
/// Plain text, delimited text, markup and JSON.
inline constexpr std::string_view kTYTypeText = "tolvane.text";
/// JSON.
inline constexpr std::string_view kTYTypeJSON = "tolvane.json";

/// The ways in which a file can be tagged with its format.
enum TYTagClass { kTYTagClassFilenameExtension };

/// The type that `tag` stands for, in whichever case it is written; nothing if it is not known.
[[nodiscard]] std::optional<std::string> TYTypeCreatePreferredIdentifierForTag(TYTagClass tagClass,
                                                                               std::string_view tag);

/// Whether `type` is `wider` or a special case of it.
[[nodiscard]] bool TYTypeConformsTo(std::string_view type, std::string_view wider);

}  // namespace quenfold
