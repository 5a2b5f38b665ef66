/*
 * Reads tables from CSV, JSON and binary files, and saves them in the same three formats. Each
 * format has its own reading function, while saving goes through one function that looks up the
 * writer by name. Paths are passed on byte for byte, unlike other text arguments.
 */
#include <Kembrik/Console.hpp>
#include <Kembrik/Log.hpp>
#include <UlmoqCore/TableFiles.h>

#include "Formats/Binary/TableArchive.hpp"
#include "Formats/Csv/Reader.hpp"
#include "Formats/Csv/Writer.hpp"
#include "Formats/Json/Reader.hpp"
#include "Formats/Json/Writer.hpp"
#include "Interface/ParameterHandles.hpp"
#include "Interface/TableHandles.hpp"

using namespace quenfold::ulmoq;

namespace {

using Writer = void (*)(const Table&, const std::string&);

// The names must match exactly, so 'CSV' is refused.
Writer writerOf(std::string_view format) {
  if (format == "csv") return csv::write;
  if (format == "json") return json::write;
  if (format == "binary") return binary::write;
  throw Error("A table can be saved as 'csv', 'json' or 'binary', but not as '{}'.", format);
}

}  // namespace

uq_tabra* uq_v1_tabra_read_csv(const char* path, const uq_parameters* options, uq_error** error) {
  return guarded(error, [&] {
    csv::Reading reading = csv::read(pathOf(path), csv::optionsFrom(optionsOf(options)));
    // Each notice is optional: those that are set go both to the console and to the log, in this
    // order, and the others are passed over.
    for (const auto* notice : {&reading.notice, &reading.namesNotice, &reading.decimalCommaNotice}) {
      if (!*notice) continue;
      quenfold::kembrik::printLine(**notice);
      quenfold::KBLog::default_().write(quenfold::KBLogType::info, "%@\n", {**notice});
    }
    return handOut(std::move(reading.table));
  });
}

uq_tabra* uq_v1_tabra_read_json(const char* path, uq_error** error) {
  return guarded(error, [&] { return handOut(json::read(pathOf(path))); });
}

uq_tabra* uq_v1_tabra_load(const char* path, uq_error** error) {
  return guarded(error, [&] { return handOut(binary::read(pathOf(path))); });
}

void uq_v1_tabra_export(const uq_tabra* table, const char* path, const char* format, const uq_parameters* options,
                        uq_error** error) {
  guarded(error, [&] {
    // Saving knows no options; null or an empty set is accepted.
    optionsOf(options).allowOnly({});
    // The writer is chosen before the path and table are looked at, so an unknown format fails
    // without a file being touched.
    writerOf(textOf(format))(valueOf(table), pathOf(path));
  });
}
