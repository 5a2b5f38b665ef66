#pragma once

/// @file
/// The handles of the core's C interface, and the rules that all its functions follow.
///
/// - A function that can fail takes the address of an empty error slot last. On failure it stores a new error there
///   (unless the address is null) and returns null, zero or false. No exception ever leaves a function.
/// - A null handle, a handle of the wrong kind, an index out of range and an impossible size are such failures.
/// - Every handle that a function returns is new, and is the caller's to release with `uq_v1_release`.
/// - Arguments are only lent: the core copies or shares what it keeps. Texts are zero-terminated UTF-8.
/// - Texts and arrays that a function returns lie inside the handle they came from, and live as long as it does.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct uq_error uq_error;                            ///< Why a call failed.
typedef struct uq_flexible_type uq_flexible_type;            ///< One value of any type.
typedef struct uq_flex_list uq_flex_list;                    ///< A list of values.
typedef struct uq_flex_enum_list uq_flex_enum_list;          ///< A list of value types.
typedef struct uq_flex_dict uq_flex_dict;                    ///< Values by value.
typedef struct uq_ndarray uq_ndarray;                        ///< An n-dimensional array of doubles.
typedef struct uq_colra uq_colra;                            ///< A column.
typedef struct uq_tabra uq_tabra;                            ///< A table.
typedef struct uq_groupby_aggregator uq_groupby_aggregator;  ///< What to compute for each group of rows.
typedef struct uq_plot uq_plot;                              ///< A chart.
typedef struct uq_parameters uq_parameters;                  ///< Named arguments.
typedef struct uq_variant uq_variant;                        ///< The result of a named call.
typedef struct uq_model uq_model;                            ///< A model.

/// The type of a value: one of the `UQ_FT_` codes.
typedef int32_t uq_ft_type;

/// The codes of `uq_ft_type`.
enum {
  UQ_FT_INTEGER = 0,
  UQ_FT_DOUBLE = 1,
  UQ_FT_STRING = 2,
  UQ_FT_LIST = 4,
  UQ_FT_DICT = 5,
  UQ_FT_UNDEFINED = 7,
  UQ_FT_NDARRAY = 9
};

/// The marks of a quotation in the message of an error. The user's own names and paths (of columns, tables, files and
/// folders, and the texts the user gave) and the messages of other libraries stand between `UQ_QUOTE_OPEN` and
/// `UQ_QUOTE_CLOSE`, so that a caller that puts the core's words into its own can leave them as they are. Inside a
/// quotation, `UQ_QUOTE_ESCAPE` stands before each closing mark or escape that the quoted text itself holds.
enum { UQ_QUOTE_OPEN = 0x0E, UQ_QUOTE_CLOSE = 0x0F, UQ_QUOTE_ESCAPE = 0x10 };

/// The sentence that says what went wrong, with its quotations marked, or null if `error` is no error.
const char* uq_v1_error_message(const uq_error* error);

/// Releases a handle of any kind. Null is allowed.
void uq_v1_release(void* handle);

#ifdef __cplusplus
}
#endif
