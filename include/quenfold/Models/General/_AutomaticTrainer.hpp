#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// The base of `VxClassifier` and `VxRegressor`: one of the `Trainers` of a `Family`, whose members it offers.
template <class Family, class... Trainers>
class _AutomaticTrainer : public Family {
 public:
  /// The chosen trainer if it is a `Trainer`, and otherwise null.
  template <class Trainer>
  [[nodiscard]] const Trainer* as() const {
    return std::get_if<Trainer>(&chosen_);
  }

  /// @name What the chosen trainer answers
  /// @{

  /// The target column of the chosen trainer.
  [[nodiscard]] std::string targetColumn() const {
    return std::visit([](const auto& trainer) { return trainer.targetColumn(); }, chosen_);
  }
  /// The feature columns of the chosen trainer.
  [[nodiscard]] std::vector<std::string> featureColumns() const {
    return std::visit([](const auto& trainer) { return trainer.featureColumns(); }, chosen_);
  }
  /// A prediction for each row, from the chosen trainer's features, as its own `predictions` gives.
  VxUntypedColumn predictions(const VxDataTable& table) const {
    return this->_model()->predictions(table, featureColumns());
  }
  /// How well the chosen model does on `table`.
  typename Family::Metrics evaluation(const VxDataTable& table) const { return this->evaluationOn(table); }
  /// The chosen trainer's description.
  [[nodiscard]] std::string description() const {
    return std::visit([](const auto& trainer) { return trainer.description(); }, chosen_);
  }
  /// The chosen trainer's longer description.
  [[nodiscard]] std::string debugDescription() const {
    return std::visit([](const auto& trainer) { return trainer.debugDescription(); }, chosen_);
  }
  /// @}

 protected:
  using Chosen = std::variant<Trainers...>;  ///< Any one of the trainers.

  /// Keeps a trainer.
  explicit _AutomaticTrainer(const Chosen& chosen)
      : Family(std::visit([](const _Trainer& trainer) { return trainer._model(); }, chosen)), chosen_(chosen) {}

  /// The trainer of the kind of `model`, around it. Throws `QuenfoldError::generic` with `refusal` if there is none.
  static Chosen trainerFor(const std::shared_ptr<_Model>& model, const std::string& refusal) {
    std::optional<Chosen> chosen;
    ((model->type() == Trainers::ModelParameters::_type ? void(chosen.emplace(Trainers(model))) : void()), ...);
    if (!chosen) throw QuenfoldError::generic(refusal);
    return *chosen;
  }

  /// The position of the chosen trainer among `Trainers`.
  [[nodiscard]] std::size_t chosenIndex() const { return chosen_.index(); }

 private:
  Chosen chosen_;
};

}  // namespace quenfold
