/*
 * Switches the process to a German locale, whose decimal sign is a comma, and puts the former one
 * back on destruction. Failure is kept as a text in `problem_` instead of being thrown.
 */
#include "Support/CommaLocale.hpp"

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <Kembrik/FileManager.hpp>

namespace quenfold::test {
namespace {

constexpr const char* name = "de_DE.UTF-8";

/// Sets the C locale to `name`, building it first where the system has none of that name.
std::string setCommaLocale() {
  if (std::setlocale(LC_ALL, name)) return "";
  // Being static, the build is tried once per process, even if it fails.
  static const std::string built = [] {
    const std::string folder = KBTemporaryDirectory() + "locales";
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/" + name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? folder : "";
  }();
  if (built.empty()) return std::string("The locale ") + name + " is missing and cannot be built with localedef.";
  setenv("LOCPATH", built.c_str(), 1);
  if (std::setlocale(LC_ALL, name)) return "";
  return std::string("The locale ") + name + " cannot be set.";
}

}  // namespace

CommaLocale::CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
  problem_ = setCommaLocale();
  if (isSet()) previousGlobal_ = std::locale::global(std::locale(name));
}

CommaLocale::~CommaLocale() {
  // Setting a named global C++ locale also sets the C locale, so the C locale is restored last.
  if (isSet()) std::locale::global(previousGlobal_);
  std::setlocale(LC_ALL, previous_.c_str());
}

}  // namespace quenfold::test
