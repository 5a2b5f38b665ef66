/*
 * Makes the C core fail in many ways and checks what reaches the caller: an exception whose
 * message speaks the library's terms, and one record in the log. A call made through `handling`
 * gets an error slot as its last argument, and what the slot holds afterwards decides whether it
 * throws. Names that the core has put between marks come through unchanged, while the text around
 * them is rewritten.
 */
#include <functional>
#include <memory>

#include <UlmoqCore/Models.h>

#include <quenfold/Wrappers/EntryPoints/Tables.h>
#include <quenfold/Wrappers/EntryPoints/Values.h>
#include <quenfold/quenfold.hpp>  // which alone reaches `handling`, `handle` and `log`

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using testing::ElementsAre;

TEST(QuenfoldError, BecomesThePlatformsErrorWithItsCodeAndPrefix) {
  // The order matters: the loop expects the codes 0, 1 and 2 in turn.
  const std::pair<QuenfoldError, const char*> cases[] = {{QuenfoldError::generic("x"), "Quenfold Generic Error: x"},
                                                         {QuenfoldError::type("x"), "Quenfold Type Error: x"},
                                                         {QuenfoldError::io("x"), "Quenfold IO Error: x"}};
  for (std::int64_t code = 0; const auto& [error, localized] : cases) {
    const KBError handedOver(error);
    EXPECT_EQ(handedOver.localizedDescription(), localized);
    EXPECT_EQ(handedOver.domain(), QuenfoldErrorDomain);
    EXPECT_EQ(handedOver.code(), code);
    // The code moves on here, after its last use for this case.
    EXPECT_EQ(std::any_cast<std::int64_t>(handedOver.userInfo().at("subtype")), code++);
    // The reason is kept without the prefix that the localized description carries.
    EXPECT_EQ(std::any_cast<std::string>(handedOver.userInfo().at("reason")), "x");
    EXPECT_EQ(testing::PrintToString(error), "x");
  }
}

// In each pair the first text is given to the core and the second is expected in the message.
// Replacement also reaches inside words, as "playlist" becoming "playSequenceType" shows, and it
// minds capitals: only "Ulmoq archive" is replaced, not "ulmoq archive". The last pair shows that
// format specifiers pass through as plain text.
TEST(Handling, RewritesLogsAndThrowsTheCoresMessage) {
  // The core quotes the name of a kind of model that it does not know, so any text can be put into its mouth.
  for (auto [core, library] :
       {std::pair{"UQ_Tabra_apply uq_colra_apply", "map map"},
        {"TABRA xcolras dropNA", "DataTable xDataColumns dropMissing"},
        {"A integer Floats playlist", "an Int Doubles playSequenceType"},
        {"Error: Error: error: ", "error: "},
        {"a Ulmoq archive, a ulmoq archive", "a VxDataTable binary representation, a ulmoq archive"},
        {"limit and column_types", "Subset and Column Types"},
        {"of dict/list/array type.", "type Sequence."},
        {"key with type 'int', 'float', 'string', and 'datetime'", "keys of type Int, Double or String"},
        {"%@ %s %n", "%@ %s %n"}}) {
    const KBLogCapture capture;
    std::string reason;
    const auto fail = [name = core] { return handling(uq_v1_model_new, name); };
    // The error is recorded in the log but not printed, unlike a message given to `log`.
    EXPECT_EQ(test::outputOf([&] { reason = test::messageOf<QuenfoldError>(fail); }), "");
    EXPECT_THAT(reason, testing::HasSubstr("'" + std::string(library) + "'"));
    EXPECT_THAT(capture.records(), ElementsAre(KBLogRecord{"", "", KBLogType::error, reason + " \n"}));
  }
}

// \x0E opens a quoted stretch, \x0F closes it, and \x10 makes the mark after it an ordinary
// character. In the second case the quoted stretch is therefore "a\x0Fb\x10", and only the "float"
// behind it is rewritten. In the third, a closing mark with nothing open is kept as text, and a
// stretch that is never closed runs to the end. The literals are split because a hexadecimal
// escape would swallow a following letter such as "a", "b" or "f".
TEST(Handling, KeepsWhatTheCoreQuotesAndDropsTheMarks) {
  // The marks of UlmoqCore/Types.h, put into the name of a kind of model that the core does not know.
  for (auto [core, library] : {std::pair{"list \x0E"
                                         "list_Price\x0F list",
                                         "SequenceType list_Price SequenceType"},
                               {"\x0E"
                                "a\x10\x0F"
                                "b\x10\x10\x0F"
                                "float",
                                "a\x0F"
                                "b\x10"
                                "Double"},
                               {"\x0F"
                                "float \x0E"
                                "float",
                                "\x0F"
                                "Double float"}}) {
    const auto fail = [name = core] { return handling(uq_v1_model_new, name); };
    EXPECT_THAT(test::messageOf<QuenfoldError>(fail), testing::HasSubstr("'" + std::string(library) + "'")) << core;
  }
}

TEST(Handling, NamesFilesFoldersAndColumnsAsTheUserGaveThem) {
  const test::TemporaryFolder folder;
  // This file is never written. Both paths contain "list" and "float", which would be rewritten if
  // the core did not mark them as quoted.
  const std::string missing = folder / "my_playlist_floats/playlist.csv";
  // The quotation mark in the second line is never closed, so reading fails after the file has
  // been opened.
  const std::string damaged = folder.write("my_playlist_floats/floats.csv", "List_Price\n\"1\n");
  // The inner lambda holds its own copy of the path, so the pointer from c_str() stays valid
  // through the call.
  const auto read = [](const std::string& path) {
    return [=] { __QNFDestroyTable(handling(__QNFCreateTableFromPath, path.c_str(), true, nullptr)); };
  };
  const auto column = [](const char* name) {
    return [=] {
      // The table has no columns, so each lookup fails; the owner frees the table when `handling`
      // throws.
      const std::unique_ptr<uq_tabra, void (*)(void*)> table(__QNFCreateTable(), __QNFDestroyTable);
      __QNFDestroyColumn(handling(__QNFGetColumn, table.get(), name));
    };
  };
  const std::pair<std::function<void()>, std::string> cases[] = {
      {read(missing), missing},
      {read(damaged), "Cannot read '" + damaged + "': "},
      {column("List_Price"), "column named 'List_Price'"},
      {column("float_amount"), "column named 'float_amount'"},
  };
  for (const auto& [fail, name] : cases) {
    const std::string reason = test::messageOf<QuenfoldError>(fail);
    EXPECT_THAT(reason, testing::HasSubstr(name));
    EXPECT_THAT(reason, testing::Not(testing::ContainsRegex("[\x0E\x0F\x10]"))) << reason;
  }
}

TEST(Handling, OnlyTheSlotDecidesAndArgumentsPassUntouched) {
  // A null result is no error as long as the slot stays empty.
  EXPECT_EQ(handling([](uq_error**) -> void* { return nullptr; }), nullptr);
  handle(nullptr);

  const auto seventh = std::make_unique<int>(7);
  // A unique_ptr cannot be copied, so this compiles only if the argument is passed on by
  // reference. The last figure is 0 because the slot starts out empty.
  const auto digits = [](int a, int b, int c, int d, int e, int f, const std::unique_ptr<int>& g, uq_error** slot) {
    return std::vector{a, b, c, d, e, f, *g, *slot ? 1 : 0};
  };
  EXPECT_THAT(handling(digits, 1, 2, 3, 4, 5, 6, seventh), ElementsAre(1, 2, 3, 4, 5, 6, 7, 0));

  const auto result = std::make_shared<int>();
  const auto failing = [&](uq_error** slot) {
    // Fills the slot although a usable result is returned. The call must throw all the same, and
    // must destroy the returned copy, which the count below shows.
    __QNFInt64Value(nullptr, slot);
    return result;
  };
  EXPECT_THROW(handling(failing), QuenfoldError);
  EXPECT_EQ(result.use_count(), 1);
}

TEST(Handling, AnErrorWithoutAMessageStillThrowsAndIsReleased) {
  // No message can be read from the handle of a sequence, so the fallback text is thrown.
  EXPECT_EQ(test::messageOf<QuenfoldError>([] { handle(reinterpret_cast<uq_error*>(__QNFCreateSequence())); }),
            "The core failed without giving a reason.");
}

TEST(Log, PrintsAndRecordsAMessageThatIsNeverAFormat) {
  const KBLogCapture capture;
  // One line break is added to each message, even to an empty one or one that already ends in a
  // break: two after the first and one for the second make the three at the end.
  EXPECT_EQ(test::outputOf([] {
              log("100%@ %d\n");
              log("", KBLogType::info);
            }),
            "100%@ %d\n\n\n");
  EXPECT_THAT(capture.records(), ElementsAre(KBLogRecord{"", "", KBLogType::default_, "100%@ %d\n\n"},
                                             KBLogRecord{"", "", KBLogType::info, "\n"}));
}

}  // namespace
}  // namespace quenfold
