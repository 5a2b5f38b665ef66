#pragma once

/// @file
/// Columns: immutable runs of cells of one type, any of which may be missing. Types.h gives the rules of every call.
///
/// - Where integers and doubles meet, they mix as doubles. A column with nothing to give it a type is undefined.
/// - Texts are compared, sorted and told apart by canonical equivalence.
/// - Every result is computed at once. A column holds fewer than 2^30 cells.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Maps a lent cell to a new value, which the core takes over. To fail, it stores an error or throws.
typedef uq_flexible_type* (*uq_cell_function)(uq_flexible_type* cell, void* context, uq_error** error);

/// Combines the lent result so far with a lent cell into a new value, which the core takes over.
typedef uq_flexible_type* (*uq_reduce_function)(uq_flexible_type* result, uq_flexible_type* cell, void* context,
                                                uq_error** error);

/// Releases a function's context. It may be null; otherwise it is called exactly once, also when the call fails.
typedef void (*uq_context_release)(void* context);

/// The integers from `start` up to, but not including, `end`.
uq_colra* uq_v1_colra_create_from_sequence(uint64_t start, uint64_t end, uq_error** error);
/// `count` times the same value.
uq_colra* uq_v1_colra_create_from_const(const uq_flexible_type* value, uint64_t count, uq_error** error);
/// The values of a list, which must be all numbers or all of one type, but for missing ones.
uq_colra* uq_v1_colra_create_from_list(const uq_flex_list* values, uq_error** error);
/// A column with the same cells, which it shares.
uq_colra* uq_v1_colra_create_copy(const uq_colra* column, uq_error** error);

/// The number of cells; zero for whatever is no column.
uint64_t uq_v1_colra_size(const uq_colra* column);
/// The type of the cells; undefined for whatever is no column.
uq_ft_type uq_v1_colra_type(const uq_colra* column);
/// The cell at `index`.
uq_flexible_type* uq_v1_colra_extract_element(const uq_colra* column, uint64_t index, uq_error** error);
/// Makes sure that the cells are computed. They always are, so only a bad handle fails.
void uq_v1_colra_materialize(const uq_colra* column, uq_error** error);
/// A text value with the type, the size and the first cells.
uq_flexible_type* uq_v1_colra_text_summary(const uq_colra* column, uq_error** error);

/// The cells where `mask`, a column of as many numbers, is neither zero nor missing.
uq_colra* uq_v1_colra_apply_mask(const uq_colra* column, const uq_colra* mask, uq_error** error);
/// The cells of `first`, then those of `second`. Appending to the result again and again takes linear time overall.
uq_colra* uq_v1_colra_append(const uq_colra* first, const uq_colra* second, uq_error** error);
/// The first `count` cells, or all if there are fewer.
uq_colra* uq_v1_colra_head(const uq_colra* column, uint64_t count, uq_error** error);
/// The last `count` cells, or all if there are fewer.
uq_colra* uq_v1_colra_tail(const uq_colra* column, uint64_t count, uq_error** error);
/// The cells that are not missing. A NaN is not missing.
uq_colra* uq_v1_colra_drop_na(const uq_colra* column, uq_error** error);
/// The column with `value` in each missing cell. The column keeps its type, which `value` must fit without loss.
uq_colra* uq_v1_colra_replace_na(const uq_colra* column, const uq_flexible_type* value, uq_error** error);
/// The distinct cells, a missing one included, in order of first appearance.
uq_colra* uq_v1_colra_unique(const uq_colra* column, uq_error** error);
/// Exactly round(`fraction` x size) cells, in their order; the same for a seed on any machine.
uq_colra* uq_v1_colra_sample(const uq_colra* column, double fraction, uint64_t seed, uq_error** error);
/// Numbers or texts in order. The sort is stable, a NaN is the greatest number, and missing cells always come last.
uq_colra* uq_v1_colra_sort(const uq_colra* column, bool increasing, uq_error** error);

/// The cells as another type. Doubles are cut toward zero, anything can become a text, texts are parsed, and arrays and
/// lists of numbers become each other. A cell that does not convert is an error, or missing if `missing_on_failure`.
uq_colra* uq_v1_colra_to_type(const uq_colra* column, uq_ft_type type, bool missing_on_failure, uq_error** error);

/// @name Statistics
/// @{

/// They skip missing cells. With nothing left, a sum is zero and the others are undefined. All take numbers, and the
/// extremes texts too. A sum of integers is an integer, and an error if it overflows. The standard deviation is that of
/// the population: its divisor is the number of cells.
uq_flexible_type* uq_v1_colra_sum(const uq_colra* column, uq_error** error);
uq_flexible_type* uq_v1_colra_min(const uq_colra* column, uq_error** error);
uq_flexible_type* uq_v1_colra_max(const uq_colra* column, uq_error** error);
uq_flexible_type* uq_v1_colra_mean(const uq_colra* column, uq_error** error);
uq_flexible_type* uq_v1_colra_std(const uq_colra* column, uq_error** error);
/// @}

/// A column of `type` with the result of `function` for each cell. With `skip_undefined`, missing cells stay missing
/// without a call. The function runs at once, on the caller's thread, in row order; its failure is the call's.
uq_colra* uq_v1_colra_apply(const uq_colra* column, uq_cell_function function, uq_context_release release,
                            void* context, uq_ft_type type, bool skip_undefined, uq_error** error);

/// Folds the cells that are not missing into `initial`, at once, on the caller's thread, in row order.
uq_flexible_type* uq_v1_colra_reduce(const uq_colra* column, uq_reduce_function function, uq_context_release release,
                                     void* context, const uq_flexible_type* initial, uq_error** error);

/// @name Element-wise operators
/// @{

/// On two columns of one length (ss), a column and a value (sf), or a value and a column (fs).
///
/// - "+", "-", "*" and "/" take numbers, and "+" also joins texts. Dividing integers gives doubles, and integer
///   overflow is an error.
/// - "<", ">", "<=" and ">=" take two numbers or two texts. "==" and "!=" take cells of every kind, lists included;
///   those of different kinds are unequal. All give the integers 1 and 0.
/// - "&" and "|" take numbers, of which zero is false.
/// - A missing operand gives a missing cell, unless the other operand of "&" or "|" decides alone.
uq_colra* uq_v1_binary_op_ss(const uq_colra* left, const char* symbol, const uq_colra* right, uq_error** error);
uq_colra* uq_v1_binary_op_sf(const uq_colra* left, const char* symbol, const uq_flexible_type* right, uq_error** error);
uq_colra* uq_v1_binary_op_fs(const uq_flexible_type* left, const char* symbol, const uq_colra* right, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
