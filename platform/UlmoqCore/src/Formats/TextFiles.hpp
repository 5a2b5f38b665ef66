#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include <Kembrik/FunctionRef.hpp>

#include "Tables/Table.hpp"
#include "Values/Error.hpp"
#include "Values/Numbers.hpp"

/// What the readers and writers of text formats share.
namespace quenfold::ulmoq {

inline constexpr std::string_view byteOrderMark = "\uFEFF";

/// Throws the `Error` that says that memory ran out while the file at `path` was being read.
[[noreturn]] void refuseForLackOfMemory(std::string_view path);

/// The result of `body`. If that throws an `Error`, the file's name is put before its message; if memory runs out, the
/// `Error` says so and names the file.
template <class Body>
auto whileReading(std::string_view path, const Body& body) {
  try {
    return body();
  } catch (const Error& error) {
    throw Error("Cannot read '{}': {}", quotation(path), error.marked());
  } catch (const std::bad_alloc&) {
    refuseForLackOfMemory(path);
  } catch (const std::length_error&) {
    refuseForLackOfMemory(path);
  }
}

/// Appends to the buffer the text of the rows from a first up to an end.
using RowPrinter = kembrik::FunctionRef<void(std::size_t, std::size_t, TextBuffer&)>;

/// Writes `prologue`, the rows of `table` and `epilogue` to a file, whole or not at all. Blocks of rows are printed in
/// parallel, and written as soon as those before them are.
void writeRows(const std::string& path, std::string_view prologue, const Table& table, RowPrinter print,
               std::string_view epilogue);

}  // namespace quenfold::ulmoq
