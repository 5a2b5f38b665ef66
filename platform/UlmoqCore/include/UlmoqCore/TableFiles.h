#pragma once

/// @file
/// Tables in files, which docs/table-files.md describes. Types.h gives the rules of every call.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Reads delimited text. A column's type is inferred from all its fields; a bare empty field is missing, and a quoted
/// field is a text. A quote that never closes is an error.
///
/// `options` may be null. It can hold, with flags as 0 or 1: "header", "delimiter", "comment_char", "escape_char",
/// "double_quote", "quote_char", "skip_initial_space", "na_values", "line_terminator", "output_columns", "row_limit",
/// "skip_rows" and "error_bad_lines". Unless the last is 1, malformed lines are skipped, and a notice on standard
/// output says how many and which.
uq_tabra* uq_v1_tabra_read_csv(const char* path, const uq_parameters* options, uq_error** error);

/// Reads a JSON array of records, or one record a line.
uq_tabra* uq_v1_tabra_read_json(const char* path, uq_error** error);

/// Reads the binary form from the folder at `path`.
uq_tabra* uq_v1_tabra_load(const char* path, uq_error** error);

/// Writes a table as "csv" or "json" to the file at `path`, or as "binary" into the folder at `path`. Any other format
/// is an error, and so is any entry in `options`, which may be null. A failure leaves what was there before.
void uq_v1_tabra_export(const uq_tabra* table, const char* path, const char* format, const uq_parameters* options,
                        uq_error** error);

#ifdef __cplusplus
}
#endif
