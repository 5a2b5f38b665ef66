/*
 * Writes quotations between marks and takes the marks out again. The formatter and `withoutMarks`
 * must agree on the escaping, as an `Error` keeps the marked text and gives the plain one to
 * `what()`.
 */
#include "Values/Error.hpp"

#include <fmt/format.h>

#include <UlmoqCore/Types.h>

namespace quenfold::ulmoq {
namespace {

constexpr char opening = UQ_QUOTE_OPEN;
constexpr char closing = UQ_QUOTE_CLOSE;
constexpr char escape = UQ_QUOTE_ESCAPE;

}  // namespace

// The base is initialised before `marked_`, so the text is read before it is moved.
Error::Error(Marked message) : std::runtime_error(withoutMarks(message.text)), marked_(std::move(message.text)) {}

std::string reasonOf(const std::exception& exception) {
  if (const auto* error = dynamic_cast<const Error*>(&exception)) return error->marked();
  return fmt::format("{}", quotation(exception.what()));
}

std::string withoutMarks(std::string_view marked) {
  std::string text;
  text.reserve(marked.size());
  bool isQuoting = false;
  for (std::size_t place = 0; place < marked.size(); ++place) {
    const char character = marked[place];
    if (!isQuoting && character == opening)
      isQuoting = true;
    else if (isQuoting && character == closing)
      isQuoting = false;
    else if (isQuoting && character == escape && place + 1 < marked.size())
      text += marked[++place];
    else
      text += character;
  }
  return text;
}

}  // namespace quenfold::ulmoq

fmt::format_context::iterator fmt::formatter<quenfold::ulmoq::Quoted>::format(const quenfold::ulmoq::Quoted& quotation,
                                                                              format_context& context) const {
  using namespace quenfold::ulmoq;
  std::string text(1, opening);
  for (const char character : quotation.text) {
    // An opening mark needs no escape, since `withoutMarks` ignores it inside a quotation.
    if (character == closing || character == escape) text += escape;
    text += character;
  }
  text += closing;
  return formatter<std::string_view>::format(text, context);
}
