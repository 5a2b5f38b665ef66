/*
 * Checks how error messages mark the texts they quote. An `Error` gives its message in two forms,
 * plain through `what()` and with control characters round each quotation through `marked()`. The
 * tests follow the marked form as messages are nested, as quoted texts hold marks themselves, and
 * as exceptions of other kinds pass through the C interface.
 */
#include <stdexcept>

#include <Kembrik/Error.hpp>

#include "Interface/Handle.hpp"
#include "Support/Outcomes.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

// The marks of a quotation, as UlmoqCore/Types.h has them.
constexpr std::string_view open = "\x0E", close = "\x0F", escape = "\x10";

std::string marked(std::string_view text) { return std::string(open).append(text).append(close); }

TEST(Error, MarksWhatItQuotesAndKeepsTheMarksWhenWordsArePutBefore) {
  const Error inner("Column '{}' has {} rows.", quotation("my_playlist"), 3);
  EXPECT_STREQ(inner.what(), "Column 'my_playlist' has 3 rows.");
  EXPECT_EQ(inner.marked(), "Column '" + marked("my_playlist") + "' has 3 rows.");

  // The inner message goes in as marked text and not as a quotation, so its own marks survive
  // unchanged.
  const Error outer("Cannot read '{}': {}", quotation("floats.csv"), inner.marked());
  EXPECT_STREQ(outer.what(), "Cannot read 'floats.csv': Column 'my_playlist' has 3 rows.");
  EXPECT_EQ(outer.marked(), "Cannot read '" + marked("floats.csv") + "': " + inner.marked());
}

TEST(Error, AQuotedTextThatHoldsMarksComesBackWhole) {
  // A text that holds a mark must not end its quotation early, and removing the marks must give it
  // back unaltered.
  for (const std::string& text : {std::string(close) + "b", std::string(escape), marked("a")}) {
    const Error error("'{}'", quotation(text));
    EXPECT_EQ(error.what(), "'" + text + "'");
    EXPECT_EQ(withoutMarks(error.marked()), "'" + text + "'");
  }
}

TEST(Error, AnotherLibrarysMessageIsQuotedWhole) {
  EXPECT_EQ(reasonOf(KBError("Cannot read the folder 'my_playlist_floats'.")),
            marked("Cannot read the folder 'my_playlist_floats'."));
  EXPECT_EQ(reasonOf(Error("Column '{}'.", quotation("a"))), "Column '" + marked("a") + "'.");

  uq_error* error = nullptr;
  uq_v1_release(guarded(&error, [&]() -> uq_model* { throw std::domain_error("A list of floats."); }));
  EXPECT_EQ(uq_v1_error_message(error), marked("A list of floats."));
  uq_v1_release(error);
}

}  // namespace
}  // namespace quenfold::ulmoq
