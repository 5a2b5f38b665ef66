/*
 * Runs a fixed series of table operations and gathers the seconds and one check figure of each
 * into a JSON object. `tables` reads the sales as the first step, then hands `Report` one lambda
 * for each further operation. These lambdas all start from the same `sales`, so no step depends on
 * the result of another.
 */
#include <filesystem>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <quenfold/quenfold.hpp>

#include "Commands.hpp"
#include "Stopwatch.hpp"

namespace quenfold::bench {
namespace {

class Report {
 public:
  /// Times `work`, which gives a table, and then takes the `check` of that table. Throws if it is invalid.
  template <class Work, class Check>
  VxDataTable step(std::string_view name, Work work, Check check) {
    const Stopwatch stopwatch;
    const VxDataTable result = work();
    const double seconds = stopwatch.seconds();
    // An invalid result ends the whole command here, before anything of this step is written.
    if (!result.isValid()) throw std::runtime_error(result.description());
    // The check runs after the seconds were taken, so its cost is not in them. `max_digits10`
    // writes enough digits to read the same double back.
    steps_ << (steps_.view().empty() ? "" : ", ") << std::setprecision(std::numeric_limits<double>::max_digits10)
           << std::quoted(name) << R"(: {"seconds": )" << seconds << R"(, "check": )" << check(result) << '}';
    return result;
  }

  /// The same, for a result that nothing else needs.
  template <class Work, class Check>
  void add(std::string_view name, Work work, Check check) {
    static_cast<void>(step(name, work, check));
  }

  [[nodiscard]] std::string json() const { return '{' + steps_.str() + '}'; }

 private:
  std::ostringstream steps_;
};

std::int64_t rowCount(const VxDataTable& table) { return table.size().rows; }

// The lambda keeps the pointer and no copy of the text, so `name` must outlive it, as a string
// literal does.
auto sumOf(const char* name) {
  return [name](const VxDataTable& table) { return table.column<double>(name).sum().value(); };
}

// Meant for a table sorted by price: 5 rows give index 2, the median, and 4 rows also give index
// 2, the upper of the middle two.
double middlePrice(const VxDataTable& table) { return table.column<double>("price")[rowCount(table) / 2]; }

}  // namespace

std::string tables(Arguments arguments, const Options& /*options*/) {
  using Operations = VxDataTable::Aggregator::Operations;
  const std::filesystem::path folder = arguments[0];
  // Read outside the report, so its time appears in no step.
  const VxDataTable products(folder / "products.csv");
  Report report;
  const VxDataTable sales = report.step("read", [&] { return VxDataTable(folder / "sales.csv"); }, rowCount);

  const auto filter = [&] { return sales[sales["price"] > 50 && sales["quantity"] < 5]; };
  const auto groupFew = [&] {
    return sales.group("region", {{{Operations::sum()}, "quantity"}, {{Operations::mean()}, "price"}});
  };
  const auto groupMany = [&] { return sales.group("customer", {{{Operations::sum(), Operations::count()}, "price"}}); };
  const auto join = [&] { return sales.join(products, "product"); };
  const auto sort = [&] { return sales.sort("price"); };
  const auto unique = [&] { return sales[{"region", "product"}].dropDuplicates(); };
  // Returns `sales` because a step must give a table; the check therefore counts the rows in
  // memory, not those of the file.
  const auto write = [&] {
    sales.writeCSV(folder / "out.csv");
    return sales;
  };

  report.add("filter", filter, rowCount);
  report.add("group_few", groupFew, sumOf("priceMean"));
  report.add("group_many", groupMany, rowCount);
  report.add("join", join, sumOf("weight"));
  report.add("sort", sort, middlePrice);
  report.add("unique", unique, rowCount);
  report.add("write", write, rowCount);
  return report.json();
}

}  // namespace quenfold::bench
