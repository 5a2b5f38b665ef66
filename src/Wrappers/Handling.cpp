#include <array>
#include <memory>
#include <utility>

#include <Kembrik/Log.hpp>
#include <Kembrik/Unicode.hpp>

#include <quenfold/Wrappers/EntryPoints/Handles.h>
#include <quenfold/Wrappers/Handling.hpp>

namespace quenfold {
namespace {

using enum kembrik::Matching;

/// A wording of the core's, and the library's for the same thing.
struct ErrorString {
  std::string_view true_;
  std::string_view sanitized;
  kembrik::Matching matching;
};

constexpr ErrorString tableMap{"uq_tabra_apply", "map", ignoringCase};
constexpr ErrorString columnMap{"uq_colra_apply", "map", ignoringCase};
constexpr ErrorString table{"Tabra", "DataTable", ignoringCase};
constexpr ErrorString column{"Colra", "DataColumn", ignoringCase};
constexpr ErrorString drop{"dropna", "dropMissing", ignoringCase};
constexpr ErrorString sequence{"list", "SequenceType", ignoringCase};
constexpr ErrorString double_{"float", "Double", ignoringCase};
constexpr ErrorString integer{"a integer", "an Int", ignoringCase};
constexpr ErrorString error{"Error: ", "", exact};
constexpr ErrorString archive{"a Ulmoq archive", "a VxDataTable binary representation", exact};
constexpr ErrorString limit{"limit and column_types", "Subset and Column Types", exact};
constexpr ErrorString supportedStackTypes{"of dict/SequenceType/array type.", "type Sequence.", exact};
constexpr ErrorString sortTypes{" with type 'int', 'Double', 'string', and 'datetime'",
                                "s of type Int, Double or String", exact};

// The order matters: the function names go before the words inside them, and the last two entries look for what
// earlier ones put in.
constexpr std::array rewrites{tableMap, columnMap, table, column,  drop,  sequence,
                              double_,  integer,   error, archive, limit, supportedStackTypes,
                              sortTypes};

/// `words` in the library's words.
std::string rewritten(std::string words) {
  for (const ErrorString& entry : rewrites)
    words = kembrik::replacingOccurrences(words, entry.true_, entry.sanitized, entry.matching);
  return words;
}

/// The core's message in the library's words. The core marks what it quotes (the user's names and paths, and the
/// messages of other libraries): that is kept as it is, and loses its marks. A quotation that never closes runs to the
/// end of the message.
std::string inLibraryWords(const char* coreMessage) {
  if (!coreMessage) return "The core failed without giving a reason.";
  const std::string marked = kembrik::repairedUTF8(coreMessage);
  std::string message, words;
  for (std::size_t place = 0; place < marked.size(); ++place) {
    if (marked[place] != UQ_QUOTE_OPEN) {
      words += marked[place];
      continue;
    }
    message += rewritten(std::exchange(words, {}));
    for (++place; place < marked.size() && marked[place] != UQ_QUOTE_CLOSE; ++place) {
      if (marked[place] == UQ_QUOTE_ESCAPE && place + 1 < marked.size()) ++place;
      message += marked[place];
    }
  }
  return message + rewritten(std::move(words));
}

}  // namespace

void handle(uq_error* error) {
  if (!error) return;
  const std::unique_ptr<uq_error, void (*)(void*)> owner(error, __QNFDestroyError);
  const std::string reason = inLibraryWords(__QNFErrorMessage(error));
  KBLog::default_().write(KBLogType::error, "%@ \n", {reason});
  throw QuenfoldError::generic(reason);
}

}  // namespace quenfold
