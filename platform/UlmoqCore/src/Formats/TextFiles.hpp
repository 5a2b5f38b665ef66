#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <Kembrik/FunctionRef.hpp>

#include "Tables/Table.hpp"
#include "Values/Error.hpp"
#include "Values/Numbers.hpp"

/// What the readers and writers of text formats share.
namespace quenfold::ulmoq {

inline constexpr std::string_view byteOrderMark = "\uFEFF";

/// The result of `body`. If that throws an `Error`, the file's name is put before its message.
template <class Body>
auto whileReading(std::string_view path, const Body& body) {
  try {
    return body();
  } catch (const Error& error) {
    throw Error("Cannot read '{}': {}", quotation(path), error.marked());
  }
}

/// Appends to the buffer the text of the rows from a first up to an end.
using RowPrinter = kembrik::FunctionRef<void(std::size_t, std::size_t, TextBuffer&)>;

/// Writes `prologue`, the rows of `table` and `epilogue` to a file, whole or not at all. Blocks of rows are printed in
/// parallel, and written as soon as those before them are.
void writeRows(const std::string& path, std::string_view prologue, const Table& table, RowPrinter print,
               std::string_view epilogue);

}  // namespace quenfold::ulmoq
