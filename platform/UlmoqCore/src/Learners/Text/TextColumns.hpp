#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Inferra/Text/TextTask.hpp>

#include "Learners/Options.hpp"
#include "Learners/TrainingData.hpp"
#include "Tables/Table.hpp"

/// What the text learners read from tables. Every `Error` names the column, and the row if one is at fault.
namespace quenfold::ulmoq {

/// The column called `name`, which must hold texts or nothing but missing cells.
[[nodiscard]] const Column& textColumn(const Table& table, std::string_view name);

/// The same, but no cell may be missing.
[[nodiscard]] const Column& completeTextColumn(const Table& table, std::string_view name);

/// The column called `name`, with its elements as texts. It must hold lists, with no list and no element missing.
[[nodiscard]] Column textListColumn(const Table& table, std::string_view name);

/// The elements of one cell of a `textListColumn`. They live as long as the column.
[[nodiscard]] std::vector<std::string_view> textsAt(const Column& lists, std::size_t row);

/// The task as it reads the caller's "validation_data" table, whose text or token column and label column the caller
/// may name otherwise, under `inputKey` and "validation_label_column". Messages about that table then name them so.
[[nodiscard]] inferra::TextTask validationTaskOf(const Parameters& arguments, std::string_view inputKey,
                                                 inferra::TextTask task);

/// Reads the options that both learners take, "algorithm_revision" and "language".
[[nodiscard]] inferra::Tokenizer tokenizerFor(Options& options);

/// The names of `classes`, which are texts.
[[nodiscard]] std::vector<std::string> namesOf(const Classes& classes);

}  // namespace quenfold::ulmoq
