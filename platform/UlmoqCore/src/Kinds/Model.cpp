/*
 * Dispatches the methods called on a model handle by name, and keeps the state between calls: the
 * kind's name, the initial options, the trained model and its metadata. The shared methods are
 * compared first, and what is left goes to the `TrainedModel`. Whatever needs a trained model
 * reaches it through `trained()`, which throws as long as there is none.
 */
#include "Kinds/Model.hpp"

#include <new>
#include <utility>

#include <Kembrik/Parallel.hpp>

#include "Kinds/ModelKinds.hpp"
#include "Learners/LoadedModel.hpp"

namespace quenfold::ulmoq {
namespace {

const ModelKind& kindNamed(std::string_view name) {
  if (const ModelKind* kind = findModelKind(name)) return *kind;
  throw Error("There is no kind of model named '{}' that can be trained.", name);
}

}  // namespace

// The name is kept only after the lookup has succeeded, so an unknown kind throws here and not at
// the first training.
Model::Model(std::string name) : name_(kindNamed(name).name) {}

Model::Model(std::string name, std::shared_ptr<const TrainedModel> trained, inferra::Metadata metadata)
    : name_(std::move(name)), trained_(std::move(trained)), metadata_(std::move(metadata)) {}

Model Model::loaded(const URL& location) {
  const VxModel model = VxModel::modelWithContentsOfURL(location);
  return {model.kind(), std::make_shared<LoadedModel>(model), model.metadata()};
}

Variant Model::call(std::string_view method, const Parameters& arguments) {
  // Third-party libraries size their teams by OpenMP's setting, which knows nothing of quotas.
  const kembrik::ThreadLimit limit;

  if (method == "get_version") return kindNamed(name_).version;
  if (method == "list_fields") return fieldNames();
  if (method == "get_value") return trained().fields().at(arguments.get<std::string>("field"));
  if (method == "export_to_inferra") return exported(arguments.get<std::string>("filename"));

  if (method == "init_options")
    initialOptions_ = arguments.get<Parameters>("_opts");
  else if (method == "train")
    train(arguments);
  else if (method == "add_metadata")
    addMetadata(arguments.get<Parameters>("context_metadata"));
  else if (method == "save")
    save(arguments.get<std::string>("path"));
  else if (auto reply = trained().call(method, arguments))
    return std::move(*reply);
  else
    throw Error("This model of the kind '{}' has no method named '{}'.", name_, method);
  return {};
}

const TrainedModel& Model::trained() const {
  if (!trained_) throw Error("The model '{}' has not been trained.", name_);
  return *trained_;
}

// Takes its arguments by value because it adds the initial options to them. A training that throws
// leaves the earlier trained model in place, as `trained_` is assigned only when the learner has
// returned.
void Model::train(Parameters arguments) {
  if (initialOptions_.size() > 0) arguments.set("_opts", initialOptions_);
  try {
    trained_ = kindNamed(name_).learner(arguments);
  } catch (const std::bad_alloc&) {
    throw Error("Memory ran out while the model was trained.");
  }
}

Variant Model::fieldNames() const {
  List names;
  if (trained_)
    for (const auto& [name, value] : trained_->fields()) names.emplace_back(name);
  return names;
}

/// A copy whose metadata can change without touching this model's. With a path, it is saved too.
Variant Model::exported(const std::string& path) const {
  // Without a path nothing is written, but the call still has to fail for an untrained model, as
  // `save` would.
  if (path.empty())
    static_cast<void>(trained());
  else
    save(path);
  return std::make_shared<Model>(*this);
}

// Works on a copy, so that an entry that throws halfway leaves the model's metadata as it was.
// Keys that are absent keep their old text, and user-defined entries are merged: adding "b" to a
// model that has "a" leaves both.
void Model::addMetadata(const Parameters& entries) {
  entries.allowOnly({"author", "short_description", "license", "version_string", "user_defined"});
  inferra::Metadata metadata = metadata_;
  const auto take = [&](std::string_view key, std::optional<std::string>& field) {
    if (auto text = entries.find<std::string>(key)) field = std::move(text);
  };
  take("author", metadata.author);
  take("short_description", metadata.shortDescription);
  take("license", metadata.license);
  take("version_string", metadata.version);
  const auto userDefined = entries.get<Parameters>("user_defined", {});
  for (const auto& [key, value] : userDefined) metadata.userDefined[key] = userDefined.get<std::string>(key);
  metadata_ = std::move(metadata);
}

void Model::save(const std::string& path) const { VxModel(name_, trained().predictor(), metadata_).writeToURL(path); }

}  // namespace quenfold::ulmoq
