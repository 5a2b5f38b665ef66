/*
 * Checks that a network built from a graph of layers computes, survives writing and reading, can
 * be shared by threads, and fails in the right way. Adding a layer to the graph gives a tensor id,
 * which later layers take as input, and a Network is made from the graph and the ids of its
 * outputs. Running it on a flat list of numbers gives one list for each output. The last test uses
 * the graph alone, which checks a layer as it is added.
 */
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include <Inferra/Network.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Random.hpp>

#include "Support/Child.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::inferra {
namespace {

using namespace operations;
using test::messageOf;
using testing::ElementsAre;
using testing::HasSubstr;

std::vector<float> noise(std::size_t count, kembrik::Random& random) {
  std::vector<float> numbers(count);
  for (float& number : numbers) number = static_cast<float>(random.normal());
  return numbers;
}

TEST(Network, GivesSeveralOutputsAndKeepsOnlyTheLayersThatLeadToThem) {
  NetworkGraph graph({.channels = 2, .height = 1, .width = 2});
  // Leads to no output. Its 3,000 floats alone would take 12,000 bytes, so a written size below
  // 1,000 shows that the layer was dropped.
  graph.add(Convolution{.weights = std::vector<float>(2000), .biases = std::vector<float>(1000)}, {graph.input});
  const TensorId rectified = graph.add(Clamp{}, {graph.input});
  const TensorId doubled = graph.add(Add{}, {rectified, rectified});
  kembrik::ArchiveWriter writer;
  Network(graph, {graph.add(Upsample{}, {doubled}), rectified}).write(writer);
  EXPECT_LT(writer.bytes().size(), 1000);

  kembrik::ArchiveReader reader(writer.bytes(), "The network");
  const Network network = Network::read(reader);
  // Numbers go pixel by pixel, with the channels of a pixel side by side. The pixels (1, -2) and
  // (3, 4) are clamped to (1, 0) and (3, 4), doubled to (2, 0) and (6, 8), and then repeated twice
  // across and twice down.
  EXPECT_THAT(network.run(std::vector<float>{1, -2, 3, 4}),
              ElementsAre(ElementsAre(2, 0, 2, 0, 6, 8, 6, 8, 2, 0, 2, 0, 6, 8, 6, 8), ElementsAre(1, 0, 3, 4)));
  EXPECT_THROW(static_cast<void>(network.run(std::vector<float>(3))), KBError);
}

TEST(Network, GivesThreadsThatShareItTheSameAnswers) {
  kembrik::Random random(1);
  NetworkGraph graph({.channels = 24, .height = 20, .width = 17});
  const TensorId filtered =
      graph.add(Convolution{Window::centred(3, 2), noise(40 * 24 * 9, random), noise(40, random)}, {graph.input});
  const Network network(graph, {graph.add(Sigmoid{}, {filtered})});

  // Declared after the network, so that the threads are joined before the network they refer to is
  // destroyed.
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    const std::vector<float> input = noise(network.inputShape().size(), random);
    // The capture works out the expected answer on the main thread, while earlier threads may
    // already be running the same network. Each thread keeps its own input and answer and shares
    // only the network.
    threads.emplace_back([&network, input, expected = network.run(input)] {
      for (int run = 0; run < 50; ++run) ASSERT_EQ(network.run(input), expected);
    });
  }
}

TEST(Network, SaysThatMemoryRanOutWhereTheAddressSpaceLeavesNoRoomForItsLayers) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // With little room to spare the network cannot be made; with more, it may be. Either way, nothing crashes for want
  // of room for the code that oneDNN writes for a layer, nor fails in its words, as where it cannot copy the filters.
  struct Case {
    std::size_t channels, filters, side, room;
  };
  // The last case has 2048 * 4096 weights of 4 bytes, 32 MiB in all: 40 MiB has room for one copy
  // of them but not for two.
  for (const auto [channels, filters, side, room] :
       {Case{16, 16, 30, 256 << 10}, Case{16, 16, 30, 512 << 10}, Case{2048, 4096, 1, std::size_t{40} << 20}}) {
    // The child's code tells the outcomes apart: 0 for std::bad_alloc, 1 for a KBError and 2 for a
    // run that succeeded.
    const auto status = test::statusOfChild([&] {
      kembrik::Random random(1);
      NetworkGraph graph({.channels = channels, .height = side, .width = side});
      const Window window = Window::centred(side == 1 ? 1 : 3, 1);
      const TensorId filtered = graph.add(
          Convolution{window, noise(filters * channels * window.vertical.size * window.horizontal.size, random),
                      noise(filters, random)},
          {graph.input});
      const TensorId output = graph.add(Sigmoid{}, {filtered});
      const std::vector<float> input(channels * side * side);
      // Graph and input exist before the shortage starts, so that only making and running the
      // network has to manage with `room`.
      const test::ShortOfMemory shortage(room);
      try {
        static_cast<void>(Network(graph, {output}).run(input));
      } catch (const std::bad_alloc&) {
        return 0;
      } catch (const KBError&) {
        return 1;
      }
      return 2;
    });
    if (room < std::size_t{1} << 20) {
      EXPECT_EQ(status, 0) << room << " bytes to spare, the least room";
    }
    // Optional fails on an empty status too, and 1 is not accepted, since a lack of memory must
    // not come out as a KBError.
    EXPECT_THAT(status, testing::Optional(testing::AnyOf(0, 2)))
        << channels << " channels, " << filters << " filters, " << room << " bytes to spare";
  }
}

TEST(NetworkGraph, RefusesLayersThatDoNotFit) {
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  NetworkGraph graph({.channels = 2, .height = 4096, .width = 2048});
  // Tensor 0 is the input and this is tensor 1, so the id 2 in the first case does not exist. The
  // stride of 2 halves both sides, which makes its shape unequal to the input's.
  const TensorId halved = graph.add(Pooling{Window::centred(1, 2)}, {0});
  // The input's 2 * 4096 * 2048 = 16,777,216 numbers are accepted, but Upsample would make four
  // times as many.
  const struct {
    Operation operation;
    std::vector<TensorId> inputs;
    const char* problem;
  } cases[] = {
      {Clamp{}, {2}, "a tensor that it does not have"},
      {Clamp{}, {}, "wrong number of inputs"},
      {Clamp{notANumber, 1}, {0}, "wrong order"},
      {Add{}, {0, halved}, "unequal shapes"},
      {Concatenate{}, {0, halved}, "unequal shapes"},
      {Scale{{1}, {0, 0}}, {0}, "wrong number of weights"},
      {Convolution{.weights = {1, notANumber}, .biases = {0}}, {0}, "not a finite number"},
      {Convolution{.weights = {1, 1, 1}, .biases = {0, 0, 0}, .groups = 2}, {halved}, "groups"},
      {Pooling{{{.size = 2, .padBefore = 2}, {}}}, {0}, "padded by more"},
      {Pooling{Window::centred(1001)}, {0}, "network is too large"},
      {Upsample{}, {0}, "too large"},
  };
  for (const auto& [operation, inputs, problem] : cases) {
    EXPECT_THAT(messageOf<KBError>([&] { return graph.add(operation, inputs); }), HasSubstr(problem));
  }
  // A refused layer must leave nothing behind: only the pooling from the start is there.
  EXPECT_EQ(graph.layers().size(), 1);
}

}  // namespace
}  // namespace quenfold::inferra
