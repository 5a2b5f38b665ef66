/*
 * Writes a model to an archive and reads it back: its kind, inputs, outputs and metadata, then the
 * tag of its predictor and the predictor itself. Nothing names the fields in the payload, so
 * reading must follow the order of writing exactly. The tag comes before the predictor because it
 * selects the reader for what follows.
 */
#include "ModelFile.hpp"

#include <array>
#include <utility>

#include <Inferra/Predictor.hpp>

#include "PredictorKinds.hpp"

namespace quenfold::inferra {
namespace {

using kembrik::ArchiveReader;
using kembrik::ArchiveWriter;

// Writing and reading both walk this array, so its order is part of the file format.
constexpr std::array optionalFields{&Metadata::author, &Metadata::shortDescription, &Metadata::license,
                                    &Metadata::version};

void writeMetadata(ArchiveWriter& archive, const Metadata& metadata) {
  for (auto field : optionalFields) {
    archive.writeFlag((metadata.*field).has_value());
    if (metadata.*field) archive.writeText(*(metadata.*field));
  }
  archive.writeCount(metadata.userDefined.size());
  for (const auto& [key, value] : metadata.userDefined) {
    archive.writeText(key);
    archive.writeText(value);
  }
}

Metadata readMetadata(ArchiveReader& archive) {
  Metadata metadata;
  for (auto field : optionalFields)
    if (archive.readFlag()) metadata.*field = archive.readText();
  for (std::size_t left = archive.readCount(); left > 0; --left) {
    // The key needs a statement of its own: an assignment evaluates its right side first, so
    // reading both in one would take the value before the key. If a key occurs twice, the later
    // value stays.
    std::string key = archive.readText();
    metadata.userDefined[std::move(key)] = archive.readText();
  }
  return metadata;
}

void writeFeatures(ArchiveWriter& archive, const std::vector<VxFeatureDescription>& features) {
  archive.writeCount(features.size());
  for (const auto& [name, type] : features) {
    archive.writeText(name);
    archive.writeCase(type);
  }
}

std::vector<VxFeatureDescription> readFeatures(ArchiveReader& archive) {
  std::vector<VxFeatureDescription> features(archive.readCount(sizeof(std::uint64_t)));
  for (auto& [name, type] : features) {
    name = archive.readText();
    type = archive.readCase(VxFeatureType::multiArray);
  }
  return features;
}

}  // namespace

void writeModel(ArchiveWriter& archive, const VxModel& model) {
  archive.writeText(model.kind());
  writeFeatures(archive, model.inputs());
  writeFeatures(archive, model.outputs());
  writeMetadata(archive, model.metadata());
  archive.writeText(model.predictor()->kindTag());
  model.predictor()->write(archive);
}

VxModel readModel(ArchiveReader archive) {
  std::string kind = archive.readText();
  const auto inputs = readFeatures(archive);
  const auto outputs = readFeatures(archive);
  Metadata metadata = readMetadata(archive);
  const std::string tag = archive.readText();
  VxModel model(std::move(kind), readPredictor(tag, archive), std::move(metadata));
  archive.finish();
  // The model derives its inputs and outputs anew, and the stored lists serve just to be compared
  // with them, names, types and order included.
  archive.require(inputs == model.inputs() && outputs == model.outputs(),
                  "its inputs and outputs are not those of its predictor");
  return model;
}

}  // namespace quenfold::inferra
