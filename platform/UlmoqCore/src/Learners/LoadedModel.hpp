#pragma once

#include <utility>

#include <Inferra/VxModel.hpp>

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// A model of any kind, read back from its file. Its "predict" feeds each row's cells to the inputs of the same names.
class LoadedModel final : public TrainedModel {
 public:
  explicit LoadedModel(VxModel model);

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return model_.predictor(); }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override;

 private:
  VxModel model_;
  Parameters fields_;
};

}  // namespace quenfold::ulmoq
