#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Inferra/VxModel.hpp>
#include <Lexora/Gazetteer.hpp>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/VxModelMetadata.hpp>

namespace quenfold {

/// `VxGazetteer::ModelParameters`. Nothing in them is checked.
struct _GazetteerParameters {
  /// The language of the texts, which the model file records.
  std::optional<LXLanguage> language = std::nullopt;

  /// "Language: " and its tag or "nil".
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

/// Names and phrases grouped by label, and the label of each: a list of places, of products, of people.
///
///     VxGazetteer places(VxGazetteer::Dictionary{{"city", {"Oslo", "Lima"}}, {"river", {"Nile"}}});
///     std::cout << places.prediction("Lima") << '\n';
///
/// Texts match by canonical equivalence, and case matters. A text listed under several labels always gets the one that
/// sorts first. A value is immutable but for its `model`; its copies share the lists, and any number of threads can
/// ask it at once.
class VxGazetteer {
 public:
  using ModelParameters = _GazetteerParameters;                        ///< The options of a build.
  using Dictionary = std::map<std::string, std::vector<std::string>>;  ///< The texts of each label.

  /// Builds the gazetteer, and its model, from the texts of each label. Throws the platform's `KBError` if the model
  /// cannot be written.
  explicit VxGazetteer(const Dictionary& dictionary, const ModelParameters& parameters = {});
  /// The same from a table of a text column and a label column. Throws `QuenfoldError`: the table's own error if it is
  /// invalid, and `type` for the first row whose label or text is not a text.
  VxGazetteer(const VxDataTable& labeledData, const std::string& textColumn, const std::string& labelColumn,
              const ModelParameters& parameters = {});

  /// The label of `text`, or "" if it is not listed.
  [[nodiscard]] std::string prediction(const std::string& text) const {
    return gazetteer_.labelForString(text).value_or("");
  }
  /// The labels of `texts`, in order.
  [[nodiscard]] std::vector<std::string> predictions(const std::vector<std::string>& texts) const;
  /// The same for a column, in which a cell that is not a text counts as the empty one. An invalid column gives one
  /// that carries its error.
  [[nodiscard]] VxDataColumn<std::string> predictions(const VxDataColumn<std::string>& texts) const;

  /// The options of the build.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }
  /// The model as the runtime runs it. Replacing it changes neither the answers nor what `write` writes.
  [[nodiscard]] const VxModel& model() const { return model_; }
  /// Replaces the model.
  void setModel(VxModel model) { model_ = std::move(model); }

  /// Writes a model file of the lists, with `metadata`, and the folders that lead to it. A location that ends in "/"
  /// gets the name "Gazetteer.vxmodel", and ".vxmodel" is added to any other extension. Throws `QuenfoldError` for a
  /// location that is not a file, and `KBError` if writing fails, which leaves the file that was there before.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;
  /// As `write`, for a path in which a leading "~" is the home folder.
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = std::nullopt) const;

  /// "Gazetteer" and its parameters.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  Dictionary dictionary_;
  VxModel model_;
  LXGazetteer gazetteer_;
  ModelParameters parameters_;
};

}  // namespace quenfold
