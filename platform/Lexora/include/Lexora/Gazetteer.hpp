#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Kembrik/Error.hpp>
#include <Kembrik/URL.hpp>
#include <Lexora/Language.hpp>
#include <Lexora/WriterOptions.hpp>

namespace quenfold {

namespace inferra {
class Gazetteer;
}

/// Finds the label under which a text was listed. Texts match by canonical equivalence; case matters.
/// A gazetteer is immutable, its copies share it, and any number of threads can use it at once.
class LXGazetteer {
 public:
  /// The texts of each label. It may be empty. A text under several labels gets the one that sorts first.
  using Dictionary = std::map<std::string, std::vector<std::string>>;

  /// Copies the entries.
  explicit LXGazetteer(const Dictionary& dictionary, const std::optional<LXLanguage>& language = std::nullopt);

  /// Writes a model file, whole or not at all. Throws `KBError`.
  static void writeGazetteerVxModelForDictionary(const Dictionary& dictionary, const LXLanguage& language,
                                                 const URL& url, const LXWriterOptions& options);

  /// The label of `text`, if it is listed.
  [[nodiscard]] std::optional<std::string> labelForString(std::string_view text) const;

 private:
  std::shared_ptr<const inferra::Gazetteer> gazetteer_;
};

}  // namespace quenfold
