#include <UlmoqCore/TableFiles.h>

#include <quenfold/Wrappers/EntryPoints/Tables.h>

namespace {

/// The core's name for a save type. For an unknown one, a name that the core refuses.
const char* formatOf(int32_t saveType) {
  switch (saveType) {
    case 0: return "csv";
    case 1: return "binary";
    case 2: return "json";
    default: return "unknown";
  }
}

}  // namespace

uq_tabra* __QNFCreateTableFromPath(const char* path, bool isCSV, const uq_parameters* options, uq_error** error) {
  return isCSV ? uq_v1_tabra_read_csv(path, options, error) : uq_v1_tabra_read_json(path, error);
}

uq_tabra* __QNFCreateTableFromBinary(const char* path, uq_error** error) { return uq_v1_tabra_load(path, error); }

void __QNFSave(const uq_tabra* table, const char* path, int32_t saveType, uq_error** error) {
  uq_v1_tabra_export(table, path, formatOf(saveType), nullptr, error);
}
