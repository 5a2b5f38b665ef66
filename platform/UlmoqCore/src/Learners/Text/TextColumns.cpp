/*
 * Finds a named column in a caller's table, checks its type, then checks its cells for gaps, so
 * that the learners can read texts without checks of their own. The stricter readers build on the
 * looser ones, and errors are thrown before any data is handed on. Row positions in lists come
 * from shared offsets, where row r spans the elements from offsets[r] up to offsets[r + 1].
 */
#include "Learners/Text/TextColumns.hpp"

#include "Learners/Text/TextLearners.hpp"
#include "Tables/Conversion.hpp"

namespace quenfold::ulmoq {
namespace {

const Column& columnOfType(const Table& table, std::string_view name, Type type) {
  const Column& column = table.column(name);
  // A column of undefined type passes, so a caller that cannot take missing cells has to call
  // `complete` as well.
  if (column.type() != type && column.type() != Type::undefined) {
    throw Error("Column '{}' must be of type {}, not {}.", quotation(name), nameOf(type), nameOf(column.type()));
  }
  return column;
}

const Column& complete(const Column& column, std::string_view name) {
  for (std::size_t row = 0; row < column.size(); ++row) {
    if (column.isMissing(row)) throw Error("The value in row {} of column '{}' is missing.", row, quotation(name));
  }
  return column;
}

}  // namespace

const Column& textColumn(const Table& table, std::string_view name) { return columnOfType(table, name, Type::text); }

const Column& completeTextColumn(const Table& table, std::string_view name) {
  return complete(textColumn(table, name), name);
}

Column textListColumn(const Table& table, std::string_view name) {
  const Column lists = complete(columnOfType(table, name, Type::list), name).widened(Type::list);
  const Column elements = inColumn(name, [&] { return converted(lists.elements(), Type::text); });
  // With offsets 0, 2, 2, 5, row 1 is an empty list and row 2 holds elements 2 to 4. The walk goes
  // row by row because the error has to name the row, not the flat element.
  const std::span<const std::uint64_t> offsets = lists.offsets();
  for (std::size_t row = 0; row < lists.size(); ++row) {
    for (std::size_t element = offsets[row]; element < offsets[row + 1]; ++element) {
      if (elements.isMissing(element))
        throw Error("An element in row {} of column '{}' is missing.", row, quotation(name));
    }
  }
  // No validity is passed, since `complete` has already refused missing lists.
  return Column::ofLists(RawVector<std::uint64_t>(offsets.begin(), offsets.end()), elements);
}

std::vector<std::string_view> textsAt(const Column& lists, std::size_t row) {
  std::vector<std::string_view> texts;
  for (std::size_t element = lists.offsets()[row]; element < lists.offsets()[row + 1]; ++element) {
    texts.push_back(lists.elements().text(element));
  }
  return texts;
}

inferra::TextTask validationTaskOf(const Parameters& arguments, std::string_view inputKey, inferra::TextTask task) {
  task.input = arguments.get<std::string>(inputKey, task.input);
  task.output = arguments.get<std::string>("validation_label_column", task.output);
  return task;
}

inferra::Tokenizer tokenizerFor(Options& options) {
  // Only the range check matters here: with a single revision, the number makes no difference to
  // the tokenizer.
  static_cast<void>(options.findInteger("algorithm_revision", 1, textRevision));
  return inferra::Tokenizer(options.find<std::string>("language").value_or(""));
}

std::vector<std::string> namesOf(const Classes& classes) {
  std::vector<std::string> names;
  for (std::size_t number = 0; number < classes.count(); ++number) names.emplace_back(classes.distinct.text(number));
  return names;
}

}  // namespace quenfold::ulmoq
