#include <UlmoqCore/Columns.h>

#include <quenfold/Wrappers/EntryPoints/Columns.h>

uq_colra* __QNFCreateColumnFromRange(uint64_t lowerBound, uint64_t upperBound, uq_error** error) {
  return uq_v1_colra_create_from_sequence(lowerBound, upperBound, error);
}

uq_colra* __QNFCreateColumnFromValue(const uq_flexible_type* value, uint64_t count, uq_error** error) {
  return uq_v1_colra_create_from_const(value, count, error);
}

uq_colra* __QNFCreateColumnFromSequence(const uq_flex_list* list, uq_error** error) {
  return uq_v1_colra_create_from_list(list, error);
}

uq_colra* __QNFCreateColumnCopy(const uq_colra* column, uq_error** error) {
  return uq_v1_colra_create_copy(column, error);
}

uint64_t __QNFColumnSize(const uq_colra* column) { return uq_v1_colra_size(column); }

__QNFFeatureValueType __QNFColumnType(const uq_colra* column) { return uq_v1_colra_type(column); }

uq_flexible_type* __QNFFeatureValueAtIndex(const uq_colra* column, uint64_t index, uq_error** error) {
  return uq_v1_colra_extract_element(column, index, error);
}

void __QNFColumnMaterialize(const uq_colra* column, uq_error** error) { uq_v1_colra_materialize(column, error); }

uq_flexible_type* __QNFColumnDescription(const uq_colra* column, uq_error** error) {
  return uq_v1_colra_text_summary(column, error);
}

uq_colra* __QNFColumnMask(const uq_colra* column, const uq_colra* mask, uq_error** error) {
  return uq_v1_colra_apply_mask(column, mask, error);
}

uq_colra* __QNFAppendingColumn(const uq_colra* first, const uq_colra* second, uq_error** error) {
  return uq_v1_colra_append(first, second, error);
}

uq_colra* __QNFColumnPrefix(const uq_colra* column, uint64_t count, uq_error** error) {
  return uq_v1_colra_head(column, count, error);
}

uq_colra* __QNFColumnSuffix(const uq_colra* column, uint64_t count, uq_error** error) {
  return uq_v1_colra_tail(column, count, error);
}

uq_colra* __QNFColumnDropMissing(const uq_colra* column, uq_error** error) {
  return uq_v1_colra_drop_na(column, error);
}

uq_colra* __QNFColumnFillMissing(const uq_colra* column, const uq_flexible_type* value, uq_error** error) {
  return uq_v1_colra_replace_na(column, value, error);
}

uq_colra* __QNFColumnDropDuplicates(const uq_colra* column, uq_error** error) {
  return uq_v1_colra_unique(column, error);
}

uq_colra* __QNFColumnSample(const uq_colra* column, double fraction, uint64_t seed, uq_error** error) {
  return uq_v1_colra_sample(column, fraction, seed, error);
}

uq_colra* __QNFColumnToType(const uq_colra* column, __QNFFeatureValueType type, bool missingOnFailure,
                            uq_error** error) {
  return uq_v1_colra_to_type(column, type, missingOnFailure, error);
}

uq_colra* __QNFColumnSort(const uq_colra* column, bool increasing, uq_error** error) {
  return uq_v1_colra_sort(column, increasing, error);
}

uq_flexible_type* __QNFColumnSum(const uq_colra* column, uq_error** error) { return uq_v1_colra_sum(column, error); }

uq_flexible_type* __QNFColumnMin(const uq_colra* column, uq_error** error) { return uq_v1_colra_min(column, error); }

uq_flexible_type* __QNFColumnMax(const uq_colra* column, uq_error** error) { return uq_v1_colra_max(column, error); }

uq_flexible_type* __QNFColumnMean(const uq_colra* column, uq_error** error) { return uq_v1_colra_mean(column, error); }

uq_flexible_type* __QNFColumnStdev(const uq_colra* column, uq_error** error) { return uq_v1_colra_std(column, error); }

uq_colra* __QNFColumnApply(const uq_colra* column, uq_cell_function transform, uq_context_release release,
                           void* context, __QNFFeatureValueType type, bool skipUndefined, uq_error** error) {
  return uq_v1_colra_apply(column, transform, release, context, type, skipUndefined, error);
}

uq_flexible_type* __QNFReduceCol(const uq_colra* column, uq_reduce_function combine, uq_context_release release,
                                 void* context, const uq_flexible_type* initial, uq_error** error) {
  return uq_v1_colra_reduce(column, combine, release, context, initial, error);
}
