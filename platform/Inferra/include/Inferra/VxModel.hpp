#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Inferra/VxFeatureValue.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/URL.hpp>

namespace quenfold {

namespace inferra {

class Predictor;

/// What a model file says about itself. What its writer did not give is absent.
struct Metadata {
  std::optional<std::string> author;               ///< Who made it.
  std::optional<std::string> shortDescription;     ///< What it is for.
  std::optional<std::string> license;              ///< On what terms it may be used.
  std::optional<std::string> version;              ///< The author's version of the model.
  std::map<std::string, std::string> userDefined;  ///< Anything else.

  /// Compares every field.
  friend bool operator==(const Metadata&, const Metadata&) = default;
};

}  // namespace inferra

/// A trained model, ready to run. A program that only runs models needs this library and no other.
///
///     VxModel model = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL("Income.vxmodel"));
///     VxPrediction answer = model.prediction({{"age", 41}, {"education", "Masters"}});
///     std::cout << answer.value << '\n';
///
/// A model is immutable, its copies share it, and any number of threads can use it at once.
/// What fails throws `KBError`.
class VxModel {
 public:
  /// Checks the whole model file at `url`, and returns the location of a compiled copy, whose extension is "vxmodelc".
  /// The copy is private to the process and goes when the process exits; compiling the same location again replaces it.
  /// A truncated, altered or foreign file is refused with an error that names it.
  ///
  /// A file with the extension "onnx" is read as a network on one RGB image, and gives a model of the kind
  /// "image_network". docs/onnx.md says what it may hold.
  [[nodiscard]] static URL compileModelAtURL(const URL& url);

  /// Loads a compiled model, or a model file directly, with the same checks. The file is not needed afterwards.
  /// It is read whole: where the process may not take that much memory, the error names the file and says so.
  [[nodiscard]] static VxModel modelWithContentsOfURL(const URL& url);

  /// A model of the named kind around a predictor, which must not be null. For those who train.
  VxModel(std::string kind, std::shared_ptr<const inferra::Predictor> predictor, inferra::Metadata metadata = {});

  /// What was trained, such as "boosted_trees_classifier".
  [[nodiscard]] const std::string& kind() const;
  /// What the file says about itself.
  [[nodiscard]] const inferra::Metadata& metadata() const;
  /// What `prediction` takes.
  [[nodiscard]] const std::vector<VxFeatureDescription>& inputs() const;
  /// What `prediction` gives. The first output describes `VxPrediction::value`.
  [[nodiscard]] const std::vector<VxFeatureDescription>& outputs() const;

  /// The model's answer for one set of named values: exactly what its trainer answers for them.
  /// Names that are no input are ignored; an input that is absent or unsuitable is an error that names it.
  [[nodiscard]] VxPrediction prediction(const VxFeatures& inputs) const;

  /// The predictor, if it is a `Kind`, and otherwise null. Nothing is copied.
  template <class Kind = inferra::Predictor>
  [[nodiscard]] std::shared_ptr<const Kind> predictor() const {
    return std::dynamic_pointer_cast<const Kind>(anyPredictor());
  }

  /// Writes a model file, whole or not at all. Its folder must exist.
  void writeToURL(const URL& url) const;

 private:
  struct Contents;
  [[nodiscard]] const std::shared_ptr<const inferra::Predictor>& anyPredictor() const;

  std::shared_ptr<const Contents> contents_;
};

}  // namespace quenfold
