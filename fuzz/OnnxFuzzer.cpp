// Imports an ONNX file, runs whatever network is accepted, and reads it back from an archive.

#include <Kembrik/Error.hpp>

#include "Onnx/Import.hpp"
#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  kembrik::ArchiveWriter writer;
  try {
    const inferra::ImageNetwork network = inferra::importOnnx(input, "input.onnx");
    network.write(writer);
    const inferra::NetworkFeatures features = network.featuresAt("");
    require(features.extract(inferra::Raster::blank(2, 2)).size() == features.count(),
            "the features are as many as said");
  } catch (const KBError&) {
    return;
  }
  kembrik::ArchiveReader reader(writer.bytes(), "The network");
  static_cast<void>(inferra::ImageNetwork::read(reader));
  reader.finish();
}

}  // namespace quenfold::fuzz
