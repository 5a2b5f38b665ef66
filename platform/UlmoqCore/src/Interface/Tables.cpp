/*
 * Exposes tables to C callers: editing columns, picking and sorting rows, joining, grouping,
 * reshaping, and running a function over each row. Adding, removing and renaming a column change
 * the table behind the handle, while the other operations leave it alone and give out new handles
 * that the caller must release. Small helpers turn C arguments into names, row counts and modes,
 * and throw when one is invalid; `guarded` turns what is thrown into an error and a zero result.
 */
#include <UlmoqCore/Tables.h>

#include "Interface/AggregatorHandle.hpp"
#include "Interface/Callback.hpp"
#include "Interface/TableHandles.hpp"
#include "Tables/Join.hpp"
#include "Tables/Reshaping.hpp"
#include "Tables/Sampling.hpp"
#include "Tables/Selection.hpp"
#include "Tables/Sorting.hpp"
#include "Tables/Summary.hpp"

using namespace quenfold::ulmoq;

namespace {

// Keeps the order of the list and any repeated names. A null list is an error, not an empty list.
std::vector<std::string> namesOf(const uq_flex_list* list) {
  std::vector<std::string> names;
  for (const Value& name : valueOf(list)) names.push_back(name.text());
  return names;
}

// Without this check the cast would wrap round: -1 would become 18446744073709551615 and ask for
// practically every row.
std::uint64_t rowCountOf(std::int64_t count) {
  if (count < 0) throw Error("The number of rows cannot be negative, but is {}.", count);
  return static_cast<std::uint64_t>(count);
}

// Only the exact lower-case words are accepted; null is refused by `textOf`.
Lacking lackingOf(const char* mode) {
  const std::string name = textOf(mode);
  if (name != "any" && name != "all") throw Error("The mode of dropna must be any or all, not '{}'.", name);
  return name == "any" ? Lacking::any : Lacking::all;
}

/// The result of `body` for the named column, which its errors name.
template <class Body>
auto withColumn(const uq_tabra* table, const char* name, const Body& body) {
  // The column is looked up outside `inColumn`, so only errors from `body` go through it, not the
  // one for an unknown name.
  const Column& column = valueOf(table).column(textOf(name));
  return inColumn(textOf(name), [&] { return body(column); });
}

}  // namespace

uq_tabra* uq_v1_tabra_create_empty(uq_error** error) {
  return guarded(error, [&] { return handOut(Table()); });
}

void uq_v1_tabra_add_column(uq_tabra* table, const char* name, const uq_colra* column, uq_error** error) {
  guarded(error, [&] { valueOf(table).add(textOf(name), valueOf(column)); });
}

void uq_v1_tabra_remove_column(uq_tabra* table, const char* name, uq_error** error) {
  guarded(error, [&] { valueOf(table).remove(textOf(name)); });
}

void uq_v1_tabra_rename_column(uq_tabra* table, const char* name, const char* new_name, uq_error** error) {
  guarded(error, [&] { valueOf(table).rename(textOf(name), textOf(new_name)); });
}

// A failure gives 0, just as an empty table does, so the error slot has to be checked to tell them
// apart. The same holds for the number of columns.
uint64_t uq_v1_tabra_num_rows(const uq_tabra* table, uq_error** error) {
  return guarded(error, [&] { return valueOf(table).rowCount(); });
}

uint64_t uq_v1_tabra_num_columns(const uq_tabra* table, uq_error** error) {
  return guarded(error, [&] { return valueOf(table).columnCount(); });
}

uq_flex_list* uq_v1_tabra_column_names(const uq_tabra* table, uq_error** error) {
  return guarded(error, [&] { return handOut(List(valueOf(table).names().begin(), valueOf(table).names().end())); });
}

// On failure the result is the type with code 0, which says nothing about the column; check the
// error slot first.
uq_ft_type uq_v1_tabra_column_type(const uq_tabra* table, const char* name, uq_error** error) {
  return guarded(error, [&] { return static_cast<uq_ft_type>(valueOf(table).column(textOf(name)).type()); });
}

uq_colra* uq_v1_tabra_extract_column_by_name(const uq_tabra* table, const char* name, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(table).column(textOf(name))); });
}

uq_flex_list* uq_v1_tabra_extract_row(const uq_tabra* table, uint64_t index, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(table).row(index)); });
}

uq_flexible_type* uq_v1_tabra_text_summary(const uq_tabra* table, uq_error** error) {
  return guarded(error, [&] { return handOut(Value(summaryOf(valueOf(table)))); });
}

// The count is signed here, unlike that for the head of a column, so it goes through `rowCountOf`,
// which refuses negative numbers.
uq_tabra* uq_v1_tabra_head(const uq_tabra* table, int64_t count, uq_error** error) {
  return guarded(error, [&] { return handOut(head(valueOf(table), rowCountOf(count))); });
}

uq_tabra* uq_v1_tabra_tail(const uq_tabra* table, int64_t count, uq_error** error) {
  return guarded(error, [&] { return handOut(tail(valueOf(table), rowCountOf(count))); });
}

// The step stands between start and end, and all three are passed on in that order, negative ones
// included.
uq_tabra* uq_v1_tabra_slice(const uq_tabra* table, int64_t start, int64_t step, int64_t end, uq_error** error) {
  return guarded(error, [&] { return handOut(strided(valueOf(table), start, step, end)); });
}

uq_tabra* uq_v1_tabra_sample(const uq_tabra* table, double fraction, uint64_t seed, uq_error** error) {
  return guarded(error,
                 [&] { return handOut(valueOf(table).take(sampledRows(valueOf(table).rowCount(), fraction, seed))); });
}

// Both halves are delivered or neither: the two places are written only once both handles exist.
// They must not be null, and on failure they keep what they held before.
void uq_v1_tabra_random_split(const uq_tabra* table, double fraction, int64_t seed, uq_tabra** first, uq_tabra** second,
                              uq_error** error) {
  guarded(error, [&] {
    if (!first || !second) throw Error("Expected two places for the split tables, but a pointer is null.");
    // The cast keeps every seed distinct, negative ones too: -1 becomes 18446744073709551615.
    auto [drawn, others] = randomSplit(valueOf(table), fraction, static_cast<std::uint64_t>(seed));
    // Holds the first handle while the second is allocated, so that it is deleted if that
    // allocation throws.
    std::unique_ptr<uq_tabra> held(handOut(std::move(drawn)));
    *second = handOut(std::move(others));
    *first = held.release();
  });
}

// `names` has to be a list handle: null does not mean all columns but is an error.
uq_tabra* uq_v1_tabra_drop_na(const uq_tabra* table, const uq_flex_list* names, const char* mode, uq_error** error) {
  return guarded(error, [&] { return handOut(withoutMissing(valueOf(table), namesOf(names), lackingOf(mode))); });
}

uq_tabra* uq_v1_tabra_replace_na(const uq_tabra* table, const char* name, const uq_flexible_type* value,
                                 uq_error** error) {
  return guarded(error, [&] {
    // The column is replaced in a copy, so the caller's table keeps its missing cells.
    Table result = valueOf(table);
    // The filled column is computed from the original table, inside `withColumn` so that an error
    // in filling it names the column.
    result.replace(textOf(name), withColumn(table, name, [&](const Column& column) {
                     return filledMissing(column, valueOf(value));
                   }));
    return handOut(std::move(result));
  });
}

uq_tabra* uq_v1_tabra_unique(const uq_tabra* table, uq_error** error) {
  return guarded(error, [&] { return handOut(distinct(valueOf(table))); });
}

uq_tabra* uq_v1_tabra_sort_single_column(const uq_tabra* table, const char* name, bool increasing, uq_error** error) {
  return guarded(error, [&] {
    // One column decides the order, and `take` then applies it to whole rows. If the key column
    // holds 30, 10, 20, the increasing order is the rows 1, 2, 0, and the other columns are
    // rearranged in the same way.
    const Rows order = withColumn(table, name, [&](const Column& column) { return sortedRows(column, increasing); });
    return handOut(valueOf(table).take(order));
  });
}

uq_tabra* uq_v1_tabra_filter_by(const uq_tabra* table, const uq_colra* values, const char* name, bool exclude,
                                uq_error** error) {
  return guarded(error, [&] { return handOut(filteredBy(valueOf(table), valueOf(values), textOf(name), exclude)); });
}

uq_tabra* uq_v1_tabra_append(const uq_tabra* first, const uq_tabra* second, uq_error** error) {
  return guarded(error, [&] { return handOut(valueOf(first).appending(valueOf(second))); });
}

// A join on one column is a join on a list of one name, so this and the next function share
// `joined` and its rules.
uq_tabra* uq_v1_tabra_join_on_single_column(const uq_tabra* left, const uq_tabra* right, const char* key,
                                            const char* method, uq_error** error) {
  return guarded(error, [&] {
    return handOut(joined(valueOf(left), valueOf(right), std::vector{textOf(key)}, JoinMethod::named(textOf(method))));
  });
}

uq_tabra* uq_v1_tabra_join_on_multiple_columns(const uq_tabra* left, const uq_tabra* right, const uq_flex_list* keys,
                                               const char* method, uq_error** error) {
  return guarded(error, [&] {
    return handOut(joined(valueOf(left), valueOf(right), namesOf(keys), JoinMethod::named(textOf(method))));
  });
}

// The aggregator is only read, so one can serve several groupings. It stays with the caller, who
// must release it.
uq_tabra* uq_v1_tabra_group_by(const uq_tabra* table, const uq_flex_list* keys, const uq_groupby_aggregator* aggregator,
                               uq_error** error) {
  return guarded(error, [&] { return handOut(grouped(valueOf(table), namesOf(keys), valueOf(aggregator))); });
}

uq_tabra* uq_v1_tabra_stack_and_rename(const uq_tabra* table, const char* name, const char* new_name,
                                       const char* value_name, uq_error** error) {
  return guarded(error, [&] {
    // Only the name of the value column may be left null. It then follows from the new name: 'tag'
    // gives 'tag.value'.
    const std::string valueName = value_name ? textOf(value_name) : textOf(new_name) + ".value";
    return handOut(stacked(valueOf(table), textOf(name), textOf(new_name), valueName));
  });
}

uq_tabra* uq_v1_tabra_unstack(const uq_tabra* table, const char* name, const char* new_name, uq_error** error) {
  return guarded(error, [&] { return handOut(unstacked(valueOf(table), textOf(name), textOf(new_name))); });
}

// `fill` must be a handle even if no cell needs filling, since `valueOf` refuses null.
uq_tabra* uq_v1_tabra_pack_columns_vector(const uq_tabra* table, const uq_flex_list* names, const char* new_name,
                                          uq_ft_type type, const uq_flexible_type* fill, uq_error** error) {
  return guarded(error, [&] {
    return handOut(packed(valueOf(table), namesOf(names), textOf(new_name), typeWithCode(type), valueOf(fill)));
  });
}

// None of the arguments has a default for null: the prefix, the types, the fill value and the
// limit must all be given, or the call fails.
uq_tabra* uq_v1_tabra_unpack_detailed(const uq_tabra* table, const char* name, const char* prefix,
                                      const uq_flex_enum_list* types, const uq_flexible_type* fill,
                                      const uq_flex_list* limit, uq_error** error) {
  return guarded(error, [&] {
    // The braces fill the settings by position, so their order has to stay prefix, types, fill
    // value, limit.
    return handOut(
        unpacked(valueOf(table), textOf(name), {textOf(prefix), valueOf(types), valueOf(fill), valueOf(limit)}));
  });
}

// Calls the function once for each row, from the first to the last, and makes a column of what it
// returns. A table without rows gives an empty column and no calls.
uq_colra* uq_v1_tabra_apply(const uq_tabra* table, uq_row_function function, uq_context_release release, void* context,
                            uq_ft_type type, uq_error** error) {
  return guarded(error, [&] {
    // Comes before the table is looked at, so that the context is released even if the handle is
    // bad.
    const Callback transform(function, release, context);
    const Table rows = valueOf(table);  // the function may change the original
    // Each row is a temporary list that lives until the function returns, so the function must
    // neither keep its handle nor release it.
    return handOut(mappedColumn(typeWithCode(type), rows.rowCount(),
                                [&](std::size_t row) { return transform(uq_flex_list(rows.row(row))); }));
  });
}
