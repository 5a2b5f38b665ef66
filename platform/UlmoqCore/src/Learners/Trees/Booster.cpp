/*
 * Grows trees with XGBoost through its C interface. The constructor bins the training rows from
 * the caller's memory and sets up the booster; after that each `boost` adds a round, `loss`
 * measures the state so far and `trees` exports the result. Rows are passed as JSON descriptions
 * that hold memory addresses, so the examples must stay alive while XGBoost reads them. Every
 * status goes through `check`, which turns a failure into an `Error`.
 */
#include "Learners/Trees/Booster.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <xgboost/c_api.h>

#include <Kembrik/Parallel.hpp>

#include "Learners/Trees/PlainNumbers.hpp"
#include "Learners/Trees/TreeImport.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

// Used for the matrices, for the booster's "max_bin" and for the estimate of memory, which have to
// agree.
constexpr std::size_t binCount = 256;
/// XGBoost keeps a histogram of two doubles a bin for each node of a growing tree, so two for each leaf.
constexpr std::size_t bytesForBinAndLeaf = 2 * 2 * sizeof(double);
constexpr std::size_t histogramBudget = std::size_t{4} << 30;
// The limit never falls below this, even if the histograms then exceed the budget.
constexpr std::size_t leastLeafLimit = 64;

/// How many leaves a tree can have within the budget.
std::size_t leafLimit(const TreeExamples& examples) {
  // For dense rows every feature is assumed to fill all its bins.
  std::size_t bins = examples.width() * binCount;
  if (std::holds_alternative<const inferra::SparseRows*>(examples.rows)) {
    // Most sparse features are counts, which fill only a few bins.
    std::vector<std::set<float>> distinct(examples.width());
    examples.forEachValue([&](std::size_t feature, float value) {
      // A set stops growing at `binCount` values, which bounds both the memory used here and the
      // estimate.
      if (distinct[feature].size() < binCount) distinct[feature].insert(value);
    });
    bins = 0;
    // The extra bin makes a feature without any value count too.
    for (const auto& values : distinct) bins += values.size() + 1;
  }
  // 100 dense features make 25600 bins. The budget of 4 GiB over 32 bytes is 134217728, and
  // divided by 25600 that allows 5242 leaves. Above 8192 dense features the lower bound takes
  // over.
  return std::max(histogramBudget / bytesForBinAndLeaf / bins, leastLeafLimit);
}

// The C functions return 0 on success. Otherwise the message has to be fetched on the same thread,
// before another call fails.
void check(int status) {
  if (status == 0) return;
  const std::string_view message = XGBGetLastError();
  if (message.starts_with("std::bad_alloc")) throw Error("The trees could not be grown: memory ran out.");
  // Only the part before the stack trace is shown. If there is none, `find` gives `npos` and
  // `substr` keeps the whole message.
  throw Error("The trees could not be grown: {}", quotation(message.substr(0, message.find("\nStack trace"))));
}

/// XGBoost would write its warnings to the terminal. The callback is kept for each thread.
void silenceLog() {
  check(XGBRegisterLogCallback([](const char*) {}));
}

std::string matrixSettings() {
  // Doubled braces are literal ones to fmt. NaN marks a missing value in dense rows.
  return fmt::format(R"({{"missing": NaN, "nthread": {}, "max_bin": {}}})", kembrik::threadCount(), binCount);
}

/// Describes memory in the array interface, by which XGBoost reads it in place.
std::string describe(const void* data, std::string_view type, std::initializer_list<std::size_t> shape) {
  // The `true` declares the memory read-only. The text carries only an address, so it is valid no
  // longer than the data. 1000 rows of 20 values have the shape "1000, 20".
  return fmt::format(R"({{"data": [{}, true], "shape": [{}], "typestr": "{}", "version": 3}})",
                     reinterpret_cast<std::uintptr_t>(data), fmt::join(shape, ", "), type);
}

/// The arguments by which XGBoost takes dense or sparse rows.
struct DescribedRows {
  explicit DescribedRows(const TreeExamples& examples) {
    if (const auto* dense = std::get_if<DenseRows>(&examples.rows)) {
      width = dense->width;
      values = describe(dense->values.data(), "<f4", {dense->rowCount(), width});
      return;
    }
    const inferra::SparseRows& sparse = *std::get<const inferra::SparseRows*>(examples.rows);
    // The values and indices of all rows lie end to end, and `starts` marks where each row begins
    // and ends.
    width = sparse.width;
    values = describe(sparse.values.data(), "<f4", {sparse.values.size()});
    starts = describe(sparse.starts.data(), "<u8", {sparse.starts.size()});
    indices = describe(sparse.indices.data(), "<u4", {sparse.indices.size()});
  }

  // `starts` is filled for sparse rows only, and a description is never an empty string.
  [[nodiscard]] bool isDense() const { return starts.empty(); }

  std::size_t width;
  std::string values, starts, indices;
};

/// Hands all rows over as one batch, as often as XGBoost asks. Binned from there, they are never copied.
struct Feed {
  // XGBoost goes over the data more than once and rewinds before each pass. Without the reset, a
  // later pass would see no rows.
  static void rewind(void* self) { static_cast<Feed*>(self)->delivered = false; }
  static int next(void* self) {
    auto& feed = *static_cast<Feed*>(self);
    // The first call after a rewind delivers the batch and returns 1; the next finds the flag set
    // and returns 0, which ends the pass.
    if (std::exchange(feed.delivered, true)) return 0;
    feed.deliver();
    return 1;
  }

  /// XGBoost is C++ inside, and reports what this throws as its own error.
  void deliver() {
    check(rows.isDense() ? XGProxyDMatrixSetDataDense(proxy, rows.values.c_str())
                         : XGProxyDMatrixSetDataCSR(proxy, rows.starts.c_str(), rows.indices.c_str(),
                                                    rows.values.c_str(), rows.width));
    // The types belong to the batch, so they are set again at each delivery, after the data.
    check(XGDMatrixSetStrFeatureInfo(proxy, "feature_type", featureTypes.data(), featureTypes.size()));
  }

  DMatrixHandle proxy;
  DescribedRows rows;
  std::vector<const char*> featureTypes;
  bool delivered = false;
};

}  // namespace

Booster::Booster(const TreeExamples& examples, std::span<const float> labels,
                 std::span<const std::size_t> categoricalFeatures, std::span<const Setting> settings)
    : training_(nullptr, XGDMatrixFree), watched_(nullptr, XGDMatrixFree), booster_(nullptr, XGBoosterFree) {
  silenceLog();
  // Receives each new handle in turn. Each one is given to an owner at once, before the next call
  // overwrites the pointer.
  void* made = nullptr;
  check(XGProxyDMatrixCreate(&made));
  // The proxy only carries the batch into the matrix, so it can be freed when the constructor
  // ends.
  const Handle proxy(made, XGDMatrixFree);
  Feed feed{proxy.get(), DescribedRows(examples)};
  // All features start as numeric, "q", and the listed ones become categorical, "c". Each listed
  // number must be below the width. The string literals outlive the feed, which keeps mere
  // pointers to them.
  feed.featureTypes.assign(feed.rows.width, "q");
  for (const std::size_t feature : categoricalFeatures) feed.featureTypes[feature] = "c";
  check(XGQuantileDMatrixCreateFromCallback(&feed, proxy.get(), nullptr, Feed::rewind, Feed::next,
                                            matrixSettings().c_str(), &made));
  training_.reset(made);
  check(XGDMatrixSetFloatInfo(training_.get(), "label", labels.data(), labels.size()));

  const DMatrixHandle cached = training_.get();
  check(XGBoosterCreate(&cached, 1, &made));
  booster_.reset(made);
  const auto set = [&](const Setting& setting) {
    check(XGBoosterSetParam(made, setting.first, setting.second.c_str()));
  };
  set({"tree_method", "hist"});
  set({"max_bin", std::to_string(binCount)});
  set({"max_leaves", std::to_string(leafLimit(examples))});
  set({"nthread", std::to_string(kembrik::threadCount())});
  // The caller's settings come last, so they can replace the defaults above.
  for (const Setting& setting : settings) set(setting);
  // Lives to the end of the constructor, so that it covers the call in which XGBoost parses the
  // settings.
  const PlainNumbers plain;
  check(XGBoosterBoostedRounds(made, &rounds_));  // makes it read the settings now
}

void Booster::watch(const TreeExamples& examples, std::span<const float> labels) {
  const DescribedRows rows(examples);
  void* made = nullptr;
  check(rows.isDense() ? XGDMatrixCreateFromDense(rows.values.c_str(), matrixSettings().c_str(), &made)
                       : XGDMatrixCreateFromCSR(rows.starts.c_str(), rows.indices.c_str(), rows.values.c_str(),
                                                rows.width, matrixSettings().c_str(), &made));
  // From here on `loss` measures these examples instead of the training rows. A second call
  // replaces the first matrix.
  watched_.reset(made);
  check(XGDMatrixSetFloatInfo(made, "label", labels.data(), labels.size()));
}

void Booster::setThreads(std::size_t threads) {
  check(XGBoosterSetParam(booster_.get(), "nthread", std::to_string(threads).c_str()));
}

// XGBoost gets the number of rounds done so far, and the count then moves on.
void Booster::boost() { check(XGBoosterUpdateOneIter(booster_.get(), rounds_++, training_.get())); }

void Booster::boost(std::span<float> gradients, std::span<float> curvatures) {
  // Only the length of `gradients` is passed on, so `curvatures` must be as long.
  check(XGBoosterBoostOneIter(booster_.get(), training_.get(), gradients.data(), curvatures.data(), gradients.size()));
}

double Booster::loss() const {
  DMatrixHandle matrix = watched_ ? watched_.get() : training_.get();
  const char* name = "watched";
  const char* text = nullptr;
  const PlainNumbers plain;
  check(XGBoosterEvalOneIter(booster_.get(), rounds_, &matrix, &name, 1, &text));
  const std::string_view line = text;  // "[3]\twatched-logloss:0.25"
  // Stands if no number can be parsed, because `from_chars` then leaves its target alone, so an
  // unreadable loss counts as the worst.
  double loss = std::numeric_limits<double>::infinity();
  // The search for the last colon means that the last metric decides if XGBoost prints several.
  // The example above gives 0.25.
  std::from_chars(line.data() + line.rfind(':') + 1, line.data() + line.size(), loss);
  return loss;
}

std::vector<inferra::Tree> Booster::trees() const {
  bst_ulong size = 0;
  const char* json = nullptr;
  {
    // The guard is needed only while XGBoost prints numbers, so its scope ends before the import.
    const PlainNumbers plain;
    check(XGBoosterSaveModelToBuffer(booster_.get(), R"({"format": "json"})", &size, &json));
  }
  // The buffer belongs to the booster and lasts until a later call on it, so it is parsed right
  // away.
  return importTrees({json, size});
}

}  // namespace quenfold::ulmoq
