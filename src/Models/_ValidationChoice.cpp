#include <set>

#include <Kembrik/Unicode.hpp>

#include <quenfold/Models/_ValidationChoice.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

using ClassSet = std::set<std::string, kembrik::CanonicalLess>;

/// Adds the classes that `cell` names to `classes`: a text or a whole number is one, a list names those of its
/// elements, and a dictionary, such as an object's annotation, that of its label. Other cells name none.
void addClassesOf(const VxDataValue& cell, std::vector<std::string>& classes) {
  if (const auto text = cell.stringValue()) {
    classes.push_back(*text);
  } else if (const auto number = cell.intValue()) {
    classes.push_back(std::to_string(*number));
  } else if (const auto list = cell.sequenceValue()) {
    for (std::int64_t position = 0; position < list->count(); ++position) addClassesOf((*list)[position], classes);
  } else if (const auto entries = cell.dictionaryValue()) {
    if (const auto label = (*entries)[VxDataValue(defaultAnnotationLabelFieldName)]) addClassesOf(*label, classes);
  }
}

/// The classes that each cell of `column` names.
std::vector<std::vector<std::string>> classesByRow(const VxUntypedColumn& column) {
  std::vector<std::vector<std::string>> classes(column.count());
  for (std::int64_t row = 0; row < column.count(); ++row) addClassesOf(column[row], classes[row]);
  return classes;
}

/// The classes in a sentence: `'a'`, `'a' and 'b'`, or `'a', 'b' and 'c'`.
std::string listed(const ClassSet& classes) {
  std::string text;
  std::size_t index = 0;
  for (const std::string& name : classes) {
    if (index > 0) text += index + 1 == classes.size() ? " and " : ", ";
    text += "'" + name + "'";
    ++index;
  }
  return text;
}

/// `split`, which `draw` made of `trainingData`, with the first held-out row of each class of `classColumn` that it
/// holds out whole moved back to the rows to train on, in its place, and logs the classes that were so kept. A split
/// that leaves every class a row to train on is returned as it is.
VxDataTable::ValidationSplit withEveryClass(const VxDataTable& trainingData, VxDataTable::ValidationSplit split,
                                            const std::string& classColumn, const _SplitDraw& draw) {
  // Where each cell is one class, the distinct cells tell at once whether the rows to train on have them all.
  const VxUntypedColumn labels = trainingData[classColumn];
  if (labels.strings() || labels.ints()) {
    const std::int64_t everyClass = labels.dropDuplicates().count();
    if (split.remaining[classColumn].dropDuplicates().count() == everyClass) return split;
  }
  const std::int64_t rows = trainingData.size().rows;
  const auto [heldTable, _] = VxDataTable{{"row", VxUntypedColumn(Range(0, rows))}}.randomSplit(draw.ratio, draw.seed);
  std::vector<bool> isHeld(rows);
  for (const std::int64_t row : heldTable.column<std::int64_t>("row").toArray()) isHeld[row] = true;

  const std::vector<std::vector<std::string>> classes = classesByRow(labels);
  ClassSet trained;
  for (std::int64_t row = 0; row < rows; ++row)
    if (!isHeld[row]) trained.insert(classes[row].begin(), classes[row].end());
  ClassSet kept;
  for (std::int64_t row = 0; row < rows; ++row) {
    if (!isHeld[row]) continue;
    bool isNew = false;
    for (const std::string& name : classes[row]) isNew = isNew || !trained.contains(name);
    if (!isNew) continue;
    for (const std::string& name : classes[row])
      if (trained.insert(name).second) kept.insert(name);
    isHeld[row] = false;
  }
  if (kept.empty()) return split;

  const bool isOne = kept.size() == 1;
  log("The validation split would hold out every row of " + std::string(isOne ? "class " : "classes ") + listed(kept) +
          ", which the model could then not predict; " +
          (isOne ? "its first held-out row stays" : "the first held-out row of each stays") + " in the training data.",
      KBLogType::info);
  std::vector<std::int64_t> heldMarks(rows);
  std::vector<std::int64_t> remainingMarks(rows);
  for (std::int64_t row = 0; row < rows; ++row) (isHeld[row] ? heldMarks : remainingMarks)[row] = 1;
  const VxDataTable validation = trainingData[VxUntypedColumn(heldMarks)];
  split.remaining = trainingData[VxUntypedColumn(remainingMarks)];
  split.validation = validation.size().rows > 0 ? std::optional(validation) : std::nullopt;
  return split;
}

}  // namespace

VxDataTable::ValidationSplit _trainingSplit(const VxDataTable& trainingData, const VxSplitStrategy& strategy,
                                            const std::optional<std::string>& classColumn, const std::string& allRows) {
  VxDataTable::ValidationSplit split = trainingData.randomSplit(strategy);
  const std::int64_t rows = trainingData.size().rows;
  if (rows == 0 || !split.remaining.isValid()) return split;
  if (split.remaining.size().rows == 0)
    throw QuenfoldError::generic("A validation split with the ratio " +
                                 forms::doubleText(strategy.ratio().value_or(0)) + " holds out " +
                                 (allRows.empty() ? "all " + std::to_string(rows) + " rows, which leaves no rows"
                                                  : allRows + ", which leaves none") +
                                 " to train on.");
  const std::optional<_SplitDraw> draw = _splitDraw(strategy, rows);
  if (!classColumn || !draw || !split.validation || !split.validation->isValid() ||
      !trainingData.columnNames().contains(*classColumn))
    return split;
  return withEveryClass(trainingData, std::move(split), *classColumn, *draw);
}

}  // namespace quenfold
