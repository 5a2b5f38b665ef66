#include <quenfold/Models/_ValidationChoice.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {

VxDataTable::ValidationSplit _trainingSplit(const VxDataTable& trainingData, const VxSplitStrategy& strategy,
                                            const std::string& allRows) {
  VxDataTable::ValidationSplit split = trainingData.randomSplit(strategy);
  const std::int64_t rows = trainingData.size().rows;
  if (rows == 0 || !split.remaining.isValid() || split.remaining.size().rows > 0) return split;
  throw QuenfoldError::generic("A validation split with the ratio " + forms::doubleText(strategy.ratio().value_or(0)) +
                               " holds out " +
                               (allRows.empty() ? "all " + std::to_string(rows) + " rows, which leaves no rows"
                                                : allRows + ", which leaves none") +
                               " to train on.");
}

}  // namespace quenfold
