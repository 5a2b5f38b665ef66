#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <Inferra/Network.hpp>
#include <Inferra/Raster.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// Describes a picture of any size by a fixed number of features. Any number of threads can use one at once.
class ImageFeatures {
 public:
  virtual ~ImageFeatures() = default;

  /// Reads and checks what any kind's `write` wrote.
  [[nodiscard]] static std::shared_ptr<const ImageFeatures> read(kembrik::ArchiveReader& archive);
  /// Appends the kind of extractor, and all that it needs.
  virtual void write(kembrik::ArchiveWriter& archive) const = 0;

  /// How many features there are.
  [[nodiscard]] virtual std::size_t count() const = 0;
  /// The length of the sides to which pictures are stretched, or of the longer one.
  [[nodiscard]] virtual std::size_t side() const = 0;
  /// The features of `picture`, which are finite. Throws `KBError` if they would not be, or the picture is empty.
  [[nodiscard]] virtual std::vector<float> extract(const Raster& picture) const = 0;

 protected:
  /// What `write` starts with.
  enum class Kind { nimbrel, network };
};

/// The output of a network, taken as features.
class NetworkFeatures final : public ImageFeatures {
 public:
  /// `network` takes the `intensitiesOf` a picture, and has one output.
  explicit NetworkFeatures(Network network) : network_(std::move(network)) {}

  /// Reads and checks what `write` wrote after the kind.
  [[nodiscard]] static NetworkFeatures readBody(kembrik::ArchiveReader& archive);

  /// @name As an extractor
  /// @{
  void write(kembrik::ArchiveWriter& archive) const override;
  [[nodiscard]] std::size_t count() const override;
  [[nodiscard]] std::size_t side() const override;
  [[nodiscard]] std::vector<float> extract(const Raster& picture) const override;
  /// @}

 private:
  Network network_;
};

}  // namespace quenfold::inferra
