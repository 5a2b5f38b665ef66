// The benchmark driver. It uses the library as any application would, and prints its figures as a last line of JSON.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.hpp"
#include "Spinners.hpp"

namespace {

using namespace quenfold::bench;

// The number of `parameters` decides whether a call fits the command; their names serve the usage
// text alone.
struct Command {
  std::string_view name;
  std::vector<std::string_view> parameters;
  std::string (*run)(Arguments, const Options&);
};

void printUsage(std::span<const Command> commands) {
  for (const Command& command : commands) {
    std::cerr << "usage: quenfold_bench [--spin K] " << (command.name == "predict" ? "[--together N] " : "")
              << command.name;
    for (const std::string_view parameter : command.parameters) std::cerr << ' ' << parameter;
    std::cerr << '\n';
  }
}

/// The value of an option such as "--spin 4": a count of at least `least`.
std::size_t countOf(std::string_view option, const std::string& value, std::size_t least) {
  std::size_t used = 0;
  const unsigned long count = std::stoul(value, &used);
  // `stoul` stops at the first character that it can't use, so "4x" leaves `used` at 1 of 2
  // characters and is refused. It turns "-1" into a huge number, which the upper bound refuses.
  // Text that doesn't start with a number makes `stoul` itself throw.
  if (used != value.size() || count < least || count > 4096)
    throw std::invalid_argument("The option " + std::string(option) + " takes a count of at least " +
                                std::to_string(least) + ", not '" + value + "'.");
  return count;
}

}  // namespace

int main(int count, char** words) try {
  const Command commands[] = {
      {"predict", {"TASK", "ALGORITHM", "TRAIN", "INPUTS", "PREDICTIONS"}, predict},
      {"tables", {"FOLDER"}, tables},
  };
  std::vector<std::string> arguments(words + 1, words + count);
  Options options;
  // Takes pairs from the front until another word comes, so options must stand before the command,
  // and a repeated one keeps its last value.
  while (arguments.size() >= 2 && (arguments[0] == "--spin" || arguments[0] == "--together")) {
    if (arguments[0] == "--spin")
      options.spinners = countOf(arguments[0], arguments[1], 0);
    else
      options.together = countOf(arguments[0], arguments[1], 1);
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  for (const Command& command : commands) {
    if (arguments.size() != command.parameters.size() + 1 || arguments.front() != command.name) continue;
    // Other commands train no models, so a count above one leads to the usage text instead of
    // being ignored.
    if (options.together > 1 && command.name != "predict") break;
    // Declared outside the `if` so that the threads spin until the command is done. Its destructor
    // joins them, also when the command throws.
    std::optional<Spinners> spinners;
    if (options.spinners > 0) spinners.emplace(options.spinners);
    std::cout << command.run(Arguments(arguments).subspan(1), options) << '\n';
    return EXIT_SUCCESS;
  }
  printUsage(commands);
  return EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
