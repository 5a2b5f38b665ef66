#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <Kembrik/Log.hpp>

namespace quenfold {

/// Reports the progress of a long job as a table of three columns, "Elapsed Time", "Files Processed" and "Total Number
/// Of Files", in numbered events of the structured log: 0 begins the table, 1 is a header, 2 a cell, and 3 ends it.
///
/// It prints nothing and checks nothing. Threads that share a table take turns, or the cells of their rows mingle.
struct _TablePrinter {
  /// Starts the clock. `subsystemName` is the reverse-DNS name of the job's owner.
  _TablePrinter(std::int64_t fileCount, std::string subsystemName);

  /// Opens the table and writes its headers.
  void beginTable() const;
  /// Writes one row, with the seconds since `startDate`.
  void printRow(std::int64_t currentFileIndex) const;
  /// Closes the table.
  void endTable() const;

  std::int64_t totalFileCount;                      ///< The last cell of every row.
  std::chrono::system_clock::time_point startDate;  ///< What the elapsed time counts from.
  KBLog tableLog;                                   ///< Where the events go: the category "table_printer".
};

}  // namespace quenfold
