#include "Learners/Detection/Augmentation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quenfold::ulmoq::detection {
namespace {

using inferra::Canvas;
using inferra::Raster;
using inferra::Region;

constexpr std::size_t channels = Raster::channels;

// Each of these factors applies either way: as it stands, or as a divisor.
constexpr double mostZoom = 1.35;
constexpr double mostStretch = 1.08;
constexpr double mostContrast = 1.3;
constexpr double mostSaturation = 1.4;
constexpr double mostTint = 1.08;

/// As a share of the canvas.
constexpr double mostShift = 0.15;
/// In colour components from 0 to 255.
constexpr double mostBrightening = 25;

/// An object stays a target while this share of its area is in sight.
constexpr double leastShareInSight = 0.35;
/// In pixels.
constexpr double leastSide = 0.5;

double factorUpTo(double most, kembrik::Random& random) { return std::pow(most, random.uniform(-1, 1)); }

/// A position between two of the picture's columns or rows.
struct Tap {
  std::size_t before;
  std::size_t after;
  float shareOfAfter;
};

/// Where the picture's columns, or its rows, land on the canvas. A negative scale mirrors them.
class Axis {
 public:
  Axis(std::size_t pictureLength, std::size_t canvasLength, double scale, kembrik::Random& random)
      : pictureLength_(static_cast<double>(pictureLength)),
        scale_(scale),
        offset_(canvasLength * (0.5 + random.uniform(-mostShift, mostShift)) - scale * pictureLength_ / 2) {}

  /// Where a stretch of the picture starts on the canvas.
  [[nodiscard]] double start(double from, double length) const {
    return offset_ + scale_ * (scale_ > 0 ? from : from + length);
  }
  [[nodiscard]] double scaled(double length) const { return std::abs(scale_) * length; }

  /// What that pixel of the canvas shows; nothing beyond the picture.
  [[nodiscard]] std::optional<Tap> tapFor(std::size_t pixel) const {
    const double position = (static_cast<double>(pixel) + 0.5 - offset_) / scale_;
    if (position < 0 || position > pictureLength_) return std::nullopt;
    const double index = std::clamp(position - 0.5, 0.0, pictureLength_ - 1);
    return Tap{static_cast<std::size_t>(index), static_cast<std::size_t>(std::ceil(index)),
               static_cast<float>(index - std::floor(index))};
  }

 private:
  double pictureLength_;
  double scale_;
  double offset_;
};

/// A random change of saturation, tint, contrast and brightness.
class Recolouring {
 public:
  explicit Recolouring(kembrik::Random& random)
      : saturation_(static_cast<float>(factorUpTo(mostSaturation, random))),
        contrast_(static_cast<float>(factorUpTo(mostContrast, random))) {
    offset_ = static_cast<float>((1 - contrast_) * brightest / 2 + random.uniform(-mostBrightening, mostBrightening));
    for (float& tint : tints_) tint = static_cast<float>(factorUpTo(mostTint, random));
  }

  /// Writes the network's input for one pixel.
  void apply(const std::array<float, channels>& colour, float* input) const {
    const float grey = (colour[0] + colour[1] + colour[2]) * (1.0f / channels);
    for (std::size_t channel = 0; channel < channels; ++channel) {
      const float tinted = tints_[channel] * (grey + saturation_ * (colour[channel] - grey));
      input[channel] = Canvas::inputFor(std::min(std::max(contrast_ * tinted + offset_, 0.0f), brightest));
    }
  }

 private:
  static constexpr float brightest = 255;

  float saturation_;
  float contrast_;
  float offset_;
  std::array<float, channels> tints_;
};

float between(float before, float after, float shareOfAfter) { return before + shareOfAfter * (after - before); }

void draw(const Raster& picture, const Axis& across, const Axis& down, const Recolouring recolouring, Canvas canvas,
          std::span<float> input) {
  std::vector<std::optional<Tap>> columns(canvas.width);
  for (std::size_t x = 0; x < canvas.width; ++x) columns[x] = across.tapFor(x);
  std::vector<float> line(picture.width * channels);

  std::ranges::fill(input, 0.0f);
  for (std::size_t y = 0; y < canvas.height; ++y) {
    const std::optional<Tap> row = down.tapFor(y);
    if (!row) continue;
    std::transform(picture.at(0, row->before), picture.at(0, row->before) + line.size(), picture.at(0, row->after),
                   line.begin(),
                   [share = row->shareOfAfter](float above, float below) { return between(above, below, share); });
    for (std::size_t x = 0; x < canvas.width; ++x) {
      if (!columns[x]) continue;
      const auto [before, after, share] = *columns[x];
      std::array<float, channels> colour;
      for (std::size_t channel = 0; channel < channels; ++channel)
        colour[channel] = between(line[before * channels + channel], line[after * channels + channel], share);
      recolouring.apply(colour, &input[(y * canvas.width + x) * channels]);
    }
  }
}

}  // namespace

std::vector<LabeledBox> drawAugmented(const Example& example, Canvas canvas, kembrik::Random& random,
                                      std::span<float> input) {
  const double zoom = factorUpTo(mostZoom, random);
  const double stretch = factorUpTo(mostStretch, random);
  const double mirror = random.below(2) == 0 ? 1 : -1;
  const Axis across(example.picture.width, canvas.width, mirror * zoom * stretch, random);
  const Axis down(example.picture.height, canvas.height, zoom / stretch, random);
  draw(example.picture, across, down, Recolouring(random), canvas, input);

  std::vector<LabeledBox> inSight;
  for (const auto& [label, box] : example.objects) {
    const Region whole{across.start(box.x, box.width), down.start(box.y, box.height), across.scaled(box.width),
                       down.scaled(box.height)};
    const Region part = inferra::clipped(whole, static_cast<double>(canvas.width), static_cast<double>(canvas.height));
    if (std::min(part.width, part.height) >= leastSide && inferra::overlap(part, whole) >= leastShareInSight)
      inSight.push_back({label, part});
  }
  return inSight;
}

}  // namespace quenfold::ulmoq::detection
