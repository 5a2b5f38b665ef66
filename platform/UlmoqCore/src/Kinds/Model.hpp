#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <Inferra/VxModel.hpp>

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// What a model handle stands for. It answers the methods that all kinds share, and leaves the others to its
/// `TrainedModel`. Only "init_options", "train" and "add_metadata" change it; the rest can run on several threads.
class Model {
 public:
  /// An untrained model. Throws `Error` if there is no kind of that name.
  explicit Model(std::string name);
  /// A model of the named kind that has been trained.
  Model(std::string name, std::shared_ptr<const TrainedModel> trained, inferra::Metadata metadata = {});
  /// The model in a model file. It predicts and can be saved again, but knows nothing of its training.
  [[nodiscard]] static Model loaded(const URL& location);

  [[nodiscard]] const std::string& name() const { return name_; }

  /// Throws `Error` if there is no such method, or it needs a training that has not taken place.
  Variant call(std::string_view method, const Parameters& arguments);

 private:
  [[nodiscard]] const TrainedModel& trained() const;
  void train(Parameters arguments);
  [[nodiscard]] Variant fieldNames() const;
  [[nodiscard]] Variant exported(const std::string& path) const;
  void addMetadata(const Parameters& entries);
  void save(const std::string& path) const;

  std::string name_;
  Parameters initialOptions_;
  std::shared_ptr<const TrainedModel> trained_;
  inferra::Metadata metadata_;
};

}  // namespace quenfold::ulmoq
