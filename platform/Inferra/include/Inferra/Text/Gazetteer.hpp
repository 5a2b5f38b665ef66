#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <Inferra/Predictor.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {

/// Texts with a label each. As a model it takes a "text" and gives its "label", which is missing for an unknown text.
class Gazetteer final : public Predictor {
 public:
  /// Names the kind in a model file.
  static constexpr std::string_view tag = "gazetteer";

  /// Takes the texts of each label. A text under several labels gets the one that sorts first.
  /// The language is only recorded.
  Gazetteer(const std::map<std::string, std::vector<std::string>>& entries, std::string language);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static Gazetteer read(kembrik::ArchiveReader& archive);

  /// The label of the entry that is canonically equivalent to `text`. Case matters.
  [[nodiscard]] std::optional<std::string> labelOf(std::string_view text) const;

  /// @name What every predictor does
  /// @{
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  void add(std::string label, const std::vector<std::string>& texts);

  std::string language_;
  std::vector<std::string> labels_;
  std::unordered_map<std::string, std::size_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> labelNumbers_;
};

}  // namespace quenfold::inferra
