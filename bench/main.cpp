// The benchmark driver. It uses the library as any application would, and prints its figures as a last line of JSON.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "Commands.hpp"

namespace {

using namespace quenfold::bench;

struct Command {
  std::string_view name;
  std::vector<std::string_view> parameters;
  std::string (*run)(Arguments);
};

void printUsage(std::span<const Command> commands) {
  for (const Command& command : commands) {
    std::cerr << "usage: quenfold_bench " << command.name;
    for (const std::string_view parameter : command.parameters) std::cerr << ' ' << parameter;
    std::cerr << '\n';
  }
}

}  // namespace

int main(int count, char** words) try {
  const Command commands[] = {
      {"predict", {"TASK", "ALGORITHM", "TRAIN", "INPUTS", "PREDICTIONS"}, predict},
      {"tables", {"FOLDER"}, tables},
  };
  const std::vector<std::string> arguments(words + 1, words + count);
  for (const Command& command : commands) {
    if (arguments.size() != command.parameters.size() + 1 || arguments.front() != command.name) continue;
    std::cout << command.run(Arguments(arguments).subspan(1)) << '\n';
    return EXIT_SUCCESS;
  }
  printUsage(commands);
  return EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
