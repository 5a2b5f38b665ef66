/*
 * Exposes columns to C callers: making them, cutting and rearranging them, summing them up, and
 * running the caller's functions over their cells. Nearly every function follows one path:
 * `guarded` catches what is thrown, `valueOf` checks the handles, an operation on `Column` does
 * the work, and `handOut` wraps the result in a new handle that the caller must release. The
 * column handles passed in are read but not changed, so each result stands on its own.
 */
#include <UlmoqCore/Columns.h>

#include "Interface/Callback.hpp"
#include "Interface/TableHandles.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Tables/Conversion.hpp"
#include "Tables/Operators.hpp"
#include "Tables/Sampling.hpp"
#include "Tables/Selection.hpp"
#include "Tables/Sorting.hpp"
#include "Tables/Statistics.hpp"
#include "Tables/Summary.hpp"

using namespace quenfold::ulmoq;

uq_colra* uq_v1_colra_create_from_sequence(uint64_t start, uint64_t end, uq_error** error) {
  return guarded(error, [&] { return handOut(integerRange(start, end)); });
}

uq_colra* uq_v1_colra_create_from_const(const uq_flexible_type* value, uint64_t count, uq_error** error) {
  return guarded(error, [&] { return handOut(repeated(valueOf(value), count)); });
}

uq_colra* uq_v1_colra_create_from_list(const uq_flex_list* values, uq_error** error) {
  return guarded(error, [&] { return handOut(columnOf(valueOf(values))); });
}

// `handOut` takes its column by value, so the new handle has a `Column` of its own and may outlive
// the one it came from.
uq_colra* uq_v1_colra_create_copy(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(column)); });
}

// With no error slot to report to, a null handle or one of another kind counts as a column of 0
// rows.
uint64_t uq_v1_colra_size(const uq_colra* column) {
  const Column* cells = valueIfValid(column);
  return cells ? cells->size() : 0;
}

// A null or foreign handle gives the undefined type. The cast carries the number over unchanged,
// so `Type` and `uq_ft_type` must keep the same codes.
uq_ft_type uq_v1_colra_type(const uq_colra* column) {
  const Column* cells = valueIfValid(column);
  return static_cast<uq_ft_type>(cells ? cells->type() : Type::undefined);
}

uq_flexible_type* uq_v1_colra_extract_element(const uq_colra* column, uint64_t index, uq_error** error) {
  return guarded(error, [&] {
    const Column& cells = valueOf(column);
    // The last valid index is one below the size: a column of 3 rows accepts 0 to 2, and 3 is an
    // error. An empty column refuses every index.
    if (index >= cells.size()) throw Error("Row {} is out of range for a column of {} rows.", index, cells.size());
    return handOut(cells[index]);
  });
}

// Nothing is computed here. The call only checks the handle, and reports an error if it is null or
// of another kind.
void uq_v1_colra_materialize(const uq_colra* column, uq_error** error) {
  guarded(error, [&] { valueOf(column); });
}

uq_flexible_type* uq_v1_colra_text_summary(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(summaryOf(valueOf(column)))); });
}

uq_colra* uq_v1_colra_apply_mask(const uq_colra* column, const uq_colra* mask, uq_error** error) {
  return guarded(error, [&] { return handOut(masked(valueOf(column), valueOf(mask))); });
}

// The cells of `first` come before those of `second`; neither input is altered.
uq_colra* uq_v1_colra_append(const uq_colra* first, const uq_colra* second, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(first).appending(valueOf(second))); });
}

uq_colra* uq_v1_colra_head(const uq_colra* column, uint64_t count, uq_error** error) {
  return guarded(error, [&] { return handOut(head(valueOf(column), count)); });
}

uq_colra* uq_v1_colra_tail(const uq_colra* column, uint64_t count, uq_error** error) {
  return guarded(error, [&] { return handOut(tail(valueOf(column), count)); });
}

uq_colra* uq_v1_colra_drop_na(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(withoutMissing(valueOf(column))); });
}

// `value` must be a real handle, because a null pointer is refused by `valueOf` and does not stand
// for an undefined value.
uq_colra* uq_v1_colra_replace_na(const uq_colra* column, const uq_flexible_type* value, uq_error** error) {
  return guarded(error, [&] { return handOut(filledMissing(valueOf(column), valueOf(value))); });
}

uq_colra* uq_v1_colra_unique(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(distinct(valueOf(column))); });
}

// `sampledRows` is given only the row count, the fraction and the seed, never the cells; `take`
// then picks the chosen rows out of the column.
uq_colra* uq_v1_colra_sample(const uq_colra* column, double fraction, uint64_t seed, uq_error** error) {
  return guarded(error,
                 [&] { return handOut(valueOf(column).take(sampledRows(valueOf(column).size(), fraction, seed))); });
}

uq_colra* uq_v1_colra_sort(const uq_colra* column, bool increasing, uq_error** error) {
  // Sorting yields row numbers, not cells, and `take` puts the cells in that order. Increasing,
  // the cells 30, 10, 20 give the rows 1, 2, 0 and so the column 10, 20, 30.
  return guarded(error, [&] { return handOut(valueOf(column).take(sortedRows(valueOf(column), increasing))); });
}

// `missing_on_failure` decides what a cell that cannot be converted does: it becomes missing if
// true, and fails the whole call if false.
uq_colra* uq_v1_colra_to_type(const uq_colra* column, uq_ft_type type, bool missing_on_failure, uq_error** error) {
  return guarded(error, [&] {
    return handOut(
        converted(valueOf(column), typeWithCode(type), missing_on_failure ? OnFailure::missing : OnFailure::error));
  });
}

uq_flexible_type* uq_v1_colra_sum(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(overall(sumsOf, valueOf(column))); });
}

uq_flexible_type* uq_v1_colra_min(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(overall(minimaOf, valueOf(column))); });
}

uq_flexible_type* uq_v1_colra_max(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(overall(maximaOf, valueOf(column))); });
}

uq_flexible_type* uq_v1_colra_mean(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(overall(meansOf, valueOf(column))); });
}

uq_flexible_type* uq_v1_colra_std(const uq_colra* column, uq_error** error) {
  return guarded(error, [&] { return handOut(overall(deviationsOf, valueOf(column))); });
}

uq_colra* uq_v1_colra_apply(const uq_colra* column, uq_cell_function function, uq_context_release release,
                            void* context, uq_ft_type type, bool skip_undefined, uq_error** error) {
  return guarded(error, [&] {
    // Made before anything that can throw in this body, so that the context is released even if
    // the column handle or the type code turns out to be bad.
    const Callback transform(function, release, context);
    // A copy, since the caller's function may release the original handle while the rows are still
    // being visited.
    const Column cells = valueOf(column);
    return handOut(mappedColumn(typeWithCode(type), cells.size(), [&](std::size_t row) {
      // A skipped cell gets a default `Value` without a call to the function. The temporary handle
      // around a cell is only lent: it ends with the call, so the function must neither keep nor
      // release it.
      return skip_undefined && cells.isMissing(row) ? Value() : transform(uq_flexible_type(cells[row]));
    }));
  });
}

// Folds the cells from first to last into one value, starting from `initial`. Missing cells are
// dropped beforehand, so for 1, missing, 3 and an initial 10 the function sees (10, 1) and then
// its own result with 3. If no cells are left, `initial` comes back unchanged and the function is
// not called.
uq_flexible_type* uq_v1_colra_reduce(const uq_colra* column, uq_reduce_function function, uq_context_release release,
                                     void* context, const uq_flexible_type* initial, uq_error** error) {
  return guarded(error, [&] {
    // Takes charge of the context first, so that it is released however the rest of this body
    // ends.
    const Callback combine(function, release, context);
    const Column cells = withoutMissing(valueOf(column));
    Value result = valueOf(initial);
    for (std::size_t row = 0; row < cells.size(); ++row)
      result = combine(uq_flexible_type(std::move(result)), uq_flexible_type(cells[row]));
    return handOut(std::move(result));
  });
}

// This and the next two functions differ only in which side is a column and which a single value.
// The sides keep their places, which matters for subtraction: 10 minus a column is not the column
// minus 10.
uq_colra* uq_v1_binary_op_ss(const uq_colra* left, const char* symbol, const uq_colra* right, uq_error** error) {
  return guarded(error, [&] { return handOut(combined(valueOf(left), textOf(symbol), valueOf(right))); });
}

uq_colra* uq_v1_binary_op_sf(const uq_colra* left, const char* symbol, const uq_flexible_type* right,
                             uq_error** error) {
  return guarded(error, [&] { return handOut(combined(valueOf(left), textOf(symbol), valueOf(right))); });
}

uq_colra* uq_v1_binary_op_fs(const uq_flexible_type* left, const char* symbol, const uq_colra* right,
                             uq_error** error) {
  return guarded(error, [&] { return handOut(combined(valueOf(left), textOf(symbol), valueOf(right))); });
}
