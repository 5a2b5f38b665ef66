/*
 * Turns values into JSON text, and recognizes texts that spell a container. Printing recurses from
 * print through lists and dictionaries, and everything is appended to the caller's buffer. The
 * notation is handed down on the way and decides how NaN, arrays and keys that are no texts come
 * out. In the other direction, containerFrom runs a Parser in extended syntax, which accepts what
 * the exact notation adds.
 */
#include "Values/JsonNotation.hpp"

#include <array>
#include <cmath>
#include <span>

#include "Values/Error.hpp"
#include "Values/JsonParser.hpp"

namespace quenfold::ulmoq::json {
namespace {

using namespace std::string_view_literals;

template <class Items, class PrintItem>
void printAll(char opening, const Items& items, char closing, TextBuffer& output, const PrintItem& printItem) {
  output.push_back(opening);
  bool isFirst = true;
  for (const auto& item : items) {
    if (!std::exchange(isFirst, false)) output.push_back(',');
    printItem(item);
  }
  output.push_back(closing);
}

void printReal(double real, Notation notation, TextBuffer& output) {
  if (std::isnan(real)) return output.append(notation == Notation::exact ? "NaN"sv : "null"sv);
  // JSON has no word for infinity, but 1e999 fits its grammar and overflows a double, so Parser
  // reads it back as infinity.
  if (std::isinf(real)) return output.append(real < 0 ? "-1e999"sv : "1e999"sv);
  printNumber(real, output);
}

void printReals(std::span<const double> reals, Notation notation, TextBuffer& output) {
  printAll('[', reals, ']', output, [&](double real) { printReal(real, notation, output); });
}

void printNested(std::span<const std::uint64_t> shape, std::span<const double> elements, TextBuffer& output) {
  // An extent of 0 leaves no elements, so this test also keeps the division below from dividing by
  // 0. Shape [2,0] prints as a plain [].
  if (shape.size() <= 1 || elements.empty()) return printReals(elements, Notation::standard, output);
  // Shape [2,3] with 6 elements gives a stride of 3, so elements 0 to 2 and 3 to 5 are each
  // printed with the remaining shape [3].
  const std::size_t stride = elements.size() / shape.front();
  for (std::size_t start = 0; start < elements.size(); start += stride) {
    output.push_back(start == 0 ? '[' : ',');
    printNested(shape.subspan(1), elements.subspan(start, stride), output);
  }
  output.push_back(']');
}

void printArray(const NdArray& array, Notation notation, TextBuffer& output) {
  if (notation == Notation::standard) return printNested(array.shape(), array.elements(), output);
  fmt::format_to(fmt::appender(output), "<[{}],", fmt::join(array.shape(), ","));
  printReals(array.elements(), notation, output);
  output.push_back('>');
}

void printKey(const Value& key, Notation notation, TextBuffer& output) {
  if (notation == Notation::exact || key.type() == Type::text) return print(key, notation, output);
  TextBuffer spelled;
  // A JSON name must be a text, so the key's exact spelling is quoted as one: the integer 1
  // becomes "1", and quotes inside a list key get escaped.
  print(key, Notation::exact, spelled);
  printText({spelled.data(), spelled.size()}, output);
}

}  // namespace

void print(const Value& value, Notation notation, TextBuffer& output) {
  switch (value.type()) {
    case Type::undefined: return output.append("null"sv);
    case Type::integer: return printNumber(value.integer(), output);
    case Type::real: return printReal(value.real(), notation, output);
    case Type::text: return printText(value.text(), output);
    case Type::array: return printArray(value.array(), notation, output);
    case Type::list:
      return printAll('[', value.list(), ']', output, [&](const Value& element) { print(element, notation, output); });
    case Type::dictionary:
      return printAll('{', value.dictionary(), '}', output, [&](const Dictionary::Entry& entry) {
        printKey(entry.first, notation, output);
        output.push_back(':');
        print(entry.second, notation, output);
      });
  }
}

void printText(std::string_view text, TextBuffer& output) {
  output.push_back('"');
  for (const char byte : text) {
    // Where char is signed, the bytes of multibyte UTF-8 are negative. Without the cast they would
    // count as control bytes and be escaped one by one.
    if (byte != '"' && byte != '\\' && static_cast<unsigned char>(byte) >= ' ')
      output.push_back(byte);
    else if (const std::size_t known = escapedBytes.find(byte); known != std::string_view::npos)
      output.append(std::array{'\\', escapeLetters[known]});
    else
      fmt::format_to(fmt::appender(output), "\\u{:04x}", int{byte});
  }
  output.push_back('"');
}

std::optional<Value> containerFrom(std::string_view text) {
  // Looking at both ends first spares other texts a parse and an exception. White space after the
  // closing mark is enough to be refused here.
  if (!opensContainer(text) || !(text.ends_with(']') || text.ends_with('}') || text.ends_with('>')))
    return std::nullopt;
  try {
    Parser parser(text, 0, Syntax::extended);
    Value container = parser.value();
    // Something may follow a complete container, as in "[1][2]", and then the whole is no
    // container.
    if (parser.isAtEnd()) return container;
  } catch (const Error&) {
    // It is just a text, then.
  }
  return std::nullopt;
}

}  // namespace quenfold::ulmoq::json
