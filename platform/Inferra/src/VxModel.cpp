/*
 * Loads, runs and stores models. A source is either imported from ONNX or read from the project's
 * own archive, and both ways end in the constructor, which gathers the parts in one constant
 * `Contents`. Compiling is loading followed by writing to a temporary location.
 */
#include <new>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include <Inferra/Predictor.hpp>
#include <Inferra/VxModel.hpp>
#include <Kembrik/FileManager.hpp>
#include <Kembrik/Files.hpp>

#include "ModelFile.hpp"
#include "Onnx/Import.hpp"

namespace quenfold {
namespace {

using inferra::modelFileFormat;

std::string pathOfModel(const URL& url) {
  if (!url.isFileURL()) throw KBError("The model location '" + url.absoluteString() + "' is not a file URL.");
  return url.path();
}

/// One place for each source, so that compiling again and again does not fill the disk.
URL compiledLocationOf(const URL& source) {
  // The name depends on the source's path alone, written as 16 hexadecimal digits with leading
  // zeros, so a model that changes in place keeps its compiled location.
  return fmt::format("{}compiled-{:016x}.vxmodelc", KBTemporaryDirectory(), kembrik::hashOf(source.path()));
}

/// What `body` gives. Throws a `KBError` that names the model file at `path` if memory runs out while `doing` it.
template <class Body>
auto withinMemory(const std::string& path, std::string_view doing, const Body& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw KBError(fmt::format("Memory ran out while {} the model file '{}'.", doing, path));
  }
}

}  // namespace

// The signature is kept beside the predictor so that `inputs` and `outputs` can return references
// to it.
struct VxModel::Contents {
  std::string kind;
  inferra::Signature signature;
  std::shared_ptr<const inferra::Predictor> predictor;
  inferra::Metadata metadata;
};

URL VxModel::compileModelAtURL(const URL& url) {
  const URL compiled = compiledLocationOf(url);
  // The model is loaded in full before anything is written, so a source that fails to load leaves
  // no compiled file behind.
  modelWithContentsOfURL(url).writeToURL(compiled);
  return compiled;
}

VxModel VxModel::modelWithContentsOfURL(const URL& url) {
  const std::string path = pathOfModel(url);
  // The file is read whole, and its model may take as much again: more, perhaps, than a limit on memory leaves.
  return withinMemory(path, "loading", [&]() -> VxModel {
    // The case of the extension does not matter: "a.ONNX" is imported too. Anything else has to be
    // an archive in the model file format.
    if (kembrik::lowercasedASCII(url.pathExtension()) == "onnx") {
      return {std::string(inferra::ImageNetwork::tag),
              std::make_shared<inferra::ImageNetwork>(inferra::importOnnx(kembrik::readFile(path), path))};
    }
    // The archive needs a name, since its reader only borrows the payload and `reader` is deleted
    // for temporaries.
    const kembrik::Archive archive = kembrik::readArchive(path, modelFileFormat);
    return inferra::readModel(archive.reader());
  });
}

VxModel::VxModel(std::string kind, std::shared_ptr<const inferra::Predictor> predictor, inferra::Metadata metadata) {
  if (!predictor) throw KBError("A model of the kind '" + kind + "' needs a predictor.");
  // Braces evaluate from left to right, so `signature()` is called before the predictor is moved
  // away.
  contents_ = std::make_shared<const Contents>(
      Contents{std::move(kind), predictor->signature(), std::move(predictor), std::move(metadata)});
}

const std::string& VxModel::kind() const { return contents_->kind; }
const inferra::Metadata& VxModel::metadata() const { return contents_->metadata; }
const std::vector<VxFeatureDescription>& VxModel::inputs() const { return contents_->signature.inputs; }
const std::vector<VxFeatureDescription>& VxModel::outputs() const { return contents_->signature.outputs; }
const std::shared_ptr<const inferra::Predictor>& VxModel::anyPredictor() const { return contents_->predictor; }

VxPrediction VxModel::prediction(const VxFeatures& inputs) const { return contents_->predictor->predict(inputs); }

void VxModel::writeToURL(const URL& url) const {
  const std::string path = pathOfModel(url);
  withinMemory(path, "writing", [&] {
    // The payload is complete in memory before the file is touched.
    kembrik::ArchiveWriter archive;
    inferra::writeModel(archive, *this);
    kembrik::writeArchive(path, modelFileFormat, archive.bytes());
  });
}

}  // namespace quenfold
