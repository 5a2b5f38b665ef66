#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <Inferra/ImageFeatures.hpp>
#include <Inferra/Network.hpp>
#include <Inferra/Predictor.hpp>

namespace quenfold::inferra {

/// A network on pictures whose tensors have names: what an ONNX file is compiled into.
/// Its input "image" is a picture of any size (see `pictureNamed`), which is stretched to the network's.
class ImageNetwork final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "image_network";

  /// Tensors of a graph, by name.
  using TensorNames = std::map<std::string, TensorId, std::less<>>;

  /// `graph` takes the `intensitiesOf` a picture, and `outputName` is one of `names`.
  ImageNetwork(NetworkGraph graph, TensorNames names, std::string outputName);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static ImageNetwork read(kembrik::ArchiveReader& archive);

  /// The extractor whose features are the tensor called `name`, or the output if `name` is empty. A tensor of more than
  /// 16,384 values is averaged over squares of neighbouring positions, just large enough to get below that.
  /// Throws a `KBError` that gives the name if there is no such tensor.
  [[nodiscard]] NetworkFeatures featuresAt(std::string_view name) const;

  /// @name As a predictor
  /// @{

  /// The answer lists the output's values in ONNX's order: channel by channel, and row by row within a channel.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  NetworkGraph graph_;
  TensorNames names_;
  std::string outputName_;
  NetworkFeatures output_;
};

}  // namespace quenfold::inferra
