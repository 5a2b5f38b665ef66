#include <array>
#include <utility>

#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Utilities/_TablePrinter.hpp>

namespace quenfold {
namespace {

constexpr std::string_view beginEvent = "0", headerEvent = "1", cellEvent = "2", endEvent = "3";

constexpr std::array headers{"Elapsed Time", "Files Processed", "Total Number Of Files"};
constexpr int secondsDecimals = 6;

}  // namespace

_TablePrinter::_TablePrinter(std::int64_t fileCount, std::string subsystemName)
    : totalFileCount(fileCount),
      startDate(std::chrono::system_clock::now()),
      tableLog{std::move(subsystemName), "table_printer"} {}

void _TablePrinter::beginTable() const {
  tableLog.write(KBLogType::info, "event: %lu", {beginEvent});
  for (std::size_t column = 0; column < headers.size(); ++column)
    tableLog.write(KBLogType::info, "event: %lu, column: %lu, value: %{public}s",
                   {headerEvent, std::to_string(column), headers[column]});
}

void _TablePrinter::printRow(std::int64_t currentFileIndex) const {
  constexpr KBLogFormat countCell = "event: %lu, column: %lu, value: %d";
  const std::chrono::duration<double> elapsed = std::chrono::system_clock::now() - startDate;
  tableLog.write(KBLogType::info, "event: %lu, column: %lu, value: %f",
                 {cellEvent, "0", forms::fixedPoint(elapsed.count(), secondsDecimals)});
  tableLog.write(KBLogType::info, countCell, {cellEvent, "1", std::to_string(currentFileIndex)});
  tableLog.write(KBLogType::info, countCell, {cellEvent, "2", std::to_string(totalFileCount)});
}

void _TablePrinter::endTable() const { tableLog.write(KBLogType::info, "event: %lu", {endEvent}); }

}  // namespace quenfold
