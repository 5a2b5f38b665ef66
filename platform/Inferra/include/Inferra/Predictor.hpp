#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Inferra/VxFeatureValue.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// What a predictor takes and gives.
struct Signature {
  std::vector<VxFeatureDescription> inputs;   ///< In the order of training.
  std::vector<VxFeatureDescription> outputs;  ///< The first describes `VxPrediction::value`.
};

/// What training leaves behind: an immutable value that can run and save itself, from any number of threads.
///
/// Each kind of predictor also has a `static constexpr std::string_view tag`, a static `read(kembrik::ArchiveReader&)`
/// that returns it and checks every size, index and link on the way, and a row in src/PredictorKinds.cpp. It offers its
/// own, quicker, interface to those who know its type; `predict` is the one that all have in common.
class Predictor {
 public:
  virtual ~Predictor() = default;

  /// The `tag` of the kind, by which a model file finds its reader.
  [[nodiscard]] virtual std::string_view kindTag() const = 0;
  /// The inputs and outputs.
  [[nodiscard]] virtual Signature signature() const = 0;
  /// One prediction. Throws a `KBError` that names the input that is absent or unsuitable; ignores unknown names.
  [[nodiscard]] virtual VxPrediction predict(const VxFeatures& inputs) const = 0;
  /// Appends what `read` takes.
  virtual void write(kembrik::ArchiveWriter& archive) const = 0;

 protected:
  /// @name Copying is left to the kinds, which cannot be sliced
  /// @{

  /// Copying is left to the kinds, which cannot be sliced.
  Predictor() = default;
  Predictor(const Predictor&) = default;
  Predictor& operator=(const Predictor&) = default;
  /// @}
};

/// The input called `name`, of any type. Throws a `KBError` that names it if there is none.
[[nodiscard]] const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name);

/// The input called `name`. Throws a `KBError` that names it unless it can be read as a `type`.
[[nodiscard]] const VxFeatureValue& inputNamed(const VxFeatures& inputs, std::string_view name, VxFeatureType type);

/// Throws a `KBError` that names the input `name` and the position of the first of its `numbers` that is not finite, if
/// there is one: no model gives a meaningful answer for it. `isList` says whether the input is a list or an array,
/// whose positions are named, or one number.
void requireFinite(std::span<const double> numbers, std::string_view name, bool isList = true);

/// The same for a number that is infinite, for inputs in which NaN stands for a missing value.
void requireNoInfinity(std::span<const double> numbers, std::string_view name, bool isList = true);

}  // namespace quenfold::inferra
