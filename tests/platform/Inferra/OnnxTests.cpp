/*
 * Checks the import of ONNX files by running small networks, written as text, on a picture whose
 * numbers are easy to follow. One helper wraps the nodes under test in a network that first turns
 * its normalised input back into the picture's bytes; another makes the picture. The tests compare
 * operators with results worked out by hand, match the reasons given for refused files, and follow
 * a file through compiling and loading. The last one looks at the sizes of the feature maps that a
 * network offers.
 */
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <Inferra/ImageNetwork.hpp>
#include <Inferra/VxModel.hpp>

#include "Onnx/Import.hpp"
#include "Support/OnnxText.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::inferra {
namespace {

using namespace test;
using testing::AllOf;
using testing::DoubleNear;
using testing::HasSubstr;
using testing::Pointwise;

/// A network on 3 by 3 pixels. It undoes the ImageNet normalisation, so that `nodes` can start from the picture's bytes
/// in "rgb", or from its red ones in "r", on their way to "y".
std::string networkWith(const std::string& nodes, const std::string& constants = "", int operatorSet = 14) {
  // The input arrives as (byte / 255 - mean) / deviation, with both constants here scaled by 255,
  // so Mul and then Add bring the bytes back. The filter `red` weighs the first channel 1 and the
  // others 0. Further constants need the comma before them, which is left out when there are none.
  return onnxFileOf(R"(network (float[N, 3, 3, 3] x) => (float[] y)
      <float[3, 1, 1] spread = {58.395, 57.12, 57.375}, float[1, 3, 1, 1] mean = {123.675, 116.28, 103.53},
       float[1, 3, 1, 1] red = {1, 0, 0})" +
                        (constants.empty() ? "" : ", " + constants) +
                        "> { wide = Mul(x, spread)  rgb = Add(mean, wide)  r = Conv(rgb, red) " + nodes + "}",
                    operatorSet);
}

/// Red counts from 1 to 9, green is ten times that, and blue is zero.
VxFeatures countingPicture() {
  // Laid out by row, column and channel, so a pixel's red is at 3 * pixel and its green one place
  // further. Blue is never set and keeps the zero that it starts with.
  VxMultiArray picture({3, 3, 3}, VxMultiArrayDataType::int32);
  for (int pixel = 0; pixel < 9; ++pixel) {
    picture.setObject(pixel + 1, 3 * pixel);
    picture.setObject(10 * (pixel + 1), 3 * pixel + 1);
  }
  return {{"image", picture}};
}

TEST(Onnx, EachOperatorGivesWhatWasWorkedOutByHand) {
  const std::string means = "m = GlobalAveragePool(rgb) ";  // 5, 50, 0
  const std::string row = means + "v = Flatten(m) ";
  const std::string ones = "float[1, 1, 2, 2] w = {1, 1, 1, 1}";
  // Conv with a bias, for example, starts with 1 * 1 + 2 * 2 + 0 * 4 - 1 * 5 + 10 = 10. The two
  // SAME cases differ in where the padding goes: at the end the first sum is 1 + 2 + 4 + 5 = 12,
  // at the start it is 1 alone.
  const struct {
    // Gemm with alpha and beta gives 2 * (5 + 50) + 3 * 1 = 113 and 2 * (2 * 50) - 3 * 1 = 197.
    // The first channel of BatchNormalization gives 2 * (5 - 1) / sqrt(3 + 1) + 1 = 5. In the
    // Reshape, 0 keeps the batch side and -1 becomes 9 / 3 = 3.
    std::string nodes, constants;
    // Padding is what several pooling cases are about. The top right average is (3 + 6) / 2 = 4.5,
    // but 9 / 4 = 2.25 once the padding counts. The negated maximum must stay at -1, which it
    // would not if the padding took part as zeros.
    std::vector<double> expected;
  } cases[] = {
      {"y = Identity(r)", "", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"y = Conv(r, w, b)", "float[1, 1, 2, 2] w = {1, 2, 0, -1}, float[1] b = {10}", {10, 12, 16, 18}},
      {"y = Conv<pads = [1, 0, 0, 1], strides = [2, 2]>(r, w)", ones, {3, 3, 24, 15}},
      {"y = Conv<dilations = [2, 1]>(r, w)", ones, {18, 22}},
      {R"(y = Conv<auto_pad = "SAME_UPPER", strides = [2, 2]>(r, w))", ones, {12, 9, 15, 9}},
      {R"(y = Conv<auto_pad = "SAME_LOWER", strides = [2, 2]>(r, w))", ones, {1, 5, 11, 28}},
      {means + "y = Conv<group = 3>(m, w)", "float[6, 1, 1, 1] w = {1, 2, 3, 4, 5, 6}", {5, 10, 150, 200, 0, 0}},
      {"y = MaxPool<kernel_shape = [2, 2], strides = [2, 2]>(r)", "", {5}},
      {"y = MaxPool<kernel_shape = [2, 2], strides = [2, 2], ceil_mode = 1>(r)", "", {5, 6, 8, 9}},
      {"n = Mul(r, k) y = MaxPool<kernel_shape = [3, 3], strides = [2, 2], pads = [1, 1, 1, 1]>(n)",
       "float k = {-1}",
       {-1, -2, -4, -5}},
      {"y = AveragePool<kernel_shape = [2, 2], strides = [2, 2], pads = [0, 0, 1, 1]>(r)", "", {3, 4.5, 7.5, 9}},
      {"y = AveragePool<kernel_shape = [2, 2], strides = [2, 2], pads = [0, 0, 1, 1], count_include_pad = 1>(r)",
       "",
       {3, 2.25, 3.75, 2.25}},
      {"s = Add(r, k) y = Relu(s)", "float k = {-7}", {0, 0, 0, 0, 0, 0, 0, 1, 2}},
      {"k = Constant<value = float {3}>() j = Identity(k) y = Clip(r, , j)", "", {1, 2, 3, 3, 3, 3, 3, 3, 3}},
      {"y = Clip<min = 4.0, max = 6.0>(r)", "", {4, 4, 4, 4, 5, 6, 6, 6, 6}},
      {means + "y = Sigmoid(m)", "", {1 / (1 + std::exp(-5)), 1, 0.5}},
      {means + "y = HardSigmoid<alpha = 0.05>(m)", "", {0.75, 1, 0.5}},
      {"s = Add(r, k) y = HardSwish(s)", "float k = {-5}", {0, 0, -1. / 3, -1. / 3, 0, 2. / 3, 5. / 3, 3, 4}},
      {means + "y = BatchNormalization<epsilon = 1.0>(m, a, b, c, d)",
       "float[3] a = {2, 1, 1}, float[3] b = {1, 0, 7}, float[3] c = {1, 20, 3}, float[3] d = {3, 8, 0}",
       {5, 10, 4}},
      {"m = GlobalAveragePool(r) y = Mul(m, r)", "", {5, 10, 15, 20, 25, 30, 35, 40, 45}},
      {means + "k = GlobalAveragePool(r) s = Add(m, k) y = Concat<axis = 1>(s, k)", "", {10, 55, 5, 5}},
      {"m = MaxPool<kernel_shape = [3, 2]>(rgb) f = Flatten(m) y = Gemm<transB = 1>(f, w)",
       "float[1, 6] w = {0, 1, 0, 0, 0, 0}",
       {9}},
      {row + "y = Gemm<alpha = 2.0, beta = 3.0>(v, w, b)",
       "float[3, 2] w = {1, 0, 1, 2, 9, 9}, float[2] b = {1, -1}",
       {113, 197}},
      {"s = Reshape(r, shape) y = GlobalAveragePool(s)", "int64[4] shape = {0, 3, -1, 1}", {2, 5, 8}},
      {row + "s = Mul(v, k) y = Softmax(s)",
       "float[3] k = {0.2, 0, 0}",
       {std::exp(1) / (std::exp(1) + 2), 1 / (std::exp(1) + 2), 1 / (std::exp(1) + 2)}},
  };
  for (const auto& [nodes, constants, expected] : cases) {
    const ImageNetwork network = importOnnx(networkWith(nodes, constants), "net.onnx");
    // The tolerance leaves room for the rounding of floats when the picture is normalised and
    // brought back.
    EXPECT_THAT(network.predict(countingPicture()).value.doublesValue(), Pointwise(DoubleNear(1e-3), expected))
        << nodes;
  }
}

TEST(Onnx, RefusesWhatItCannotRunAndSaysWhy) {
  const std::string weight = "float[1, 1, 1, 1] w = {1}";
  // A further graph, which is merged into the first: it has the constant "far", whose data_location is EXTERNAL.
  const std::string externalWeights =
      "\x3a\x09\x2a\x07\x42\x03"
      "far\x70\x01";
  // Some reasons rest on the sizes: `r` has 9 values, so it cannot become 1 by 10, and a window of
  // 4 exceeds its 3 pixels. A constant of shape [3] lines up with the last axis, the width, and
  // not with the channels. A filter for one channel has too few weights for the three of `rgb`.
  const std::pair<std::string, std::string> cases[] = {
      {"This is no network.", "damaged, or not an ONNX file"},
      {networkWith("y = Erf(r)"), "the operator 'Erf' is not supported"},
      {networkWith("y = org.example.Relu(r)"), "the operator 'org.example.Relu' is not supported"},
      {networkWith("y = Relu(r)") + externalWeights, "the weights 'far' are kept in another file"},
      {networkWith("y = Relu(r)", "", 6), "operator set 7 or later"},
      {networkWith("y = Relu(later) later = Relu(r)"), "'later' is not computed from the image"},
      {networkWith("z = Relu(r)"), "no output that is computed from the image"},
      {networkWith("y = Conv(r, r)"), "at the Conv node '', its input 'r' is not a constant"},
      {networkWith("y = Conv(rgb, w)", weight), "wrong number of weights"},
      {networkWith("y = Conv(r, w)", "float[1, 1, 9, 9] w = {1}"), "not as many values as its shape"},
      {networkWith("y = Conv(r, w)", "double[1, 1, 1, 1] w = {1}"), "single-precision"},
      {networkWith("y = Conv<strides = [0, 1]>(r, w)", weight), "out of range"},
      {networkWith("y = MaxPool<kernel_shape = [4, 4]>(r)"), "larger than its input"},
      {networkWith("y = Add(r, k)", "float[3] k = {1, 2, 3}"), "other than by channel"},
      {networkWith("y = Concat<axis = 2>(r, r)"), "another axis"},
      {networkWith("y = Softmax(rgb)"), "another axis"},
      {networkWith("y = Reshape(r, s)", "int64[2] s = {1, 10}"), "changes the size"},
      {onnxFileOf("g (float[1, 8, 8, 3] x) => (float[] y) { y = Relu(x) }"), "channels first"},
      {onnxFileOf("g (float[1, 3, 99999, 99999] x) => (float[] y) { y = Relu(x) }"),
       "at its input 'x' of 3 by 99999 by 99999 values, a tensor is empty or too large"},
      {networkWith("y = Reshape(r, s)", "int64[4] s = {1, 9, 99999, 99999}"),
       "at the Reshape node '', a tensor is empty or too large"},
  };
  // The contents are passed in directly, and the path is there to be named in the message. Both
  // the path and the reason must appear.
  for (const auto& [file, reason] : cases) {
    EXPECT_THAT(messageOf<KBError>([&] { return importOnnx(file, "/nets/a.onnx"); }),
                AllOf(HasSubstr("'/nets/a.onnx'"), HasSubstr(reason)));
  }
}

TEST(Onnx, CompilesIntoAModelThatNeedsTheFileNoMore) {
  const TemporaryFolder folder;
  const std::string path = folder.write("net.ONNX", networkWith("y = MaxPool<kernel_shape = [3, 2]>(rgb)"));
  // Compiling has to accept the extension in capitals too. The source is removed before the model
  // is loaded, so everything the model needs must be in the compiled file.
  const URL compiled = VxModel::compileModelAtURL(path);
  std::filesystem::remove(path);

  const VxModel model = VxModel::modelWithContentsOfURL(compiled);
  EXPECT_EQ(model.outputs().front().name, "y");
  // The window of 3 by 2 covers the full height and fits twice across. Red gives 8 and 9, green
  // ten times that and blue zero, one channel after the other.
  EXPECT_THAT(model.prediction(countingPicture()).value.doublesValue(),
              Pointwise(DoubleNear(1e-3), {8, 9, 80, 90, 0, 0}));
  // An inner tensor can be asked for by its name in the file: `r` has one channel of 3 by 3. The
  // name 'red' belongs to a constant, not to a computed tensor, and is refused.
  EXPECT_EQ(model.predictor<ImageNetwork>()->featuresAt("r").count(), 9);
  EXPECT_THAT(messageOf<KBError>([&] { return model.predictor<ImageNetwork>()->featuresAt("red"); }),
              HasSubstr("no tensor named 'red'"));
  EXPECT_THAT(messageOf<KBError>([&] { return model.prediction({{"image", VxMultiArray()}}); }),
              HasSubstr("'image' must be a picture"));
}

TEST(Onnx, TakesOpenSidesAs224AndCoarsensLargeFeatureMaps) {
  const ImageNetwork network = importOnnx(onnxFileOf("g (float[N, 3, H, W] x) => (float[] y) { y = Relu(x) }"), "a");
  const NetworkFeatures features = network.featuresAt("x");
  EXPECT_EQ(features.side(), 224);
  // Whole, the map would have 3 * 224 * 224 = 150,528 values, and squares of 2 by 2 would still
  // leave 37,632. Squares of 4 by 4 leave 9,408.
  EXPECT_EQ(features.count(), 3 * 56 * 56);
  // The last value is blue, which is 0 in a blank picture, so normalising gives (0 - 0.406) /
  // 0.225.
  EXPECT_NEAR(features.extract(Raster::blank(5, 5)).back(), -0.406 / 0.225, 1e-5);

  // Squares of 2 by 2 are the smallest that leave no more than 16,384 values; a tensor of one position stays whole.
  const ImageNetwork flat =
      importOnnx(onnxFileOf("g (float[1, 3, 128, 128] x) => (float[] y) { y = Flatten(x) }"), "b");
  // 3 * 64 * 64 = 12,288 is within the limit, while `y` below keeps all of its 49,152 values.
  EXPECT_EQ(flat.featuresAt("x").count(), 3 * 64 * 64);
  EXPECT_EQ(flat.featuresAt("y").count(), 3 * 128 * 128);
}

}  // namespace
}  // namespace quenfold::inferra
