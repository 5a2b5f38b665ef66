/*
 * Shuffles elements and cuts them into parts by proportion, either as one list or label by label.
 * The randomness comes only from the caller's `draw`, so the same draws over the same input give
 * the same split. Proportions are checked before the first draw is taken, and need not add up to
 * 1, since each is divided by their total.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {
namespace {

/// The sum of `proportions`. Throws if nothing can be divided by them.
double checkedTotal(const std::vector<double>& proportions) {
  if (proportions.empty()) throw QuenfoldError::generic("At least one proportion is required.");
  if (!(std::ranges::min(proportions) >= 0)) throw QuenfoldError::generic("Only non-negative proportions are allowed.");
  if (!(std::ranges::max(proportions) > 0))
    throw QuenfoldError::generic("At least one non-zero proportion is required.");
  const double total = std::accumulate(proportions.begin(), proportions.end(), 0.0);
  // Finite proportions can still overflow when added, and a NaN that the comparisons above pass
  // over makes the sum NaN. Both must stop here, before anything is divided by the total.
  if (!std::isfinite(total)) throw QuenfoldError::generic("The proportions and their sum must be finite numbers.");
  return total;
}

/// A number below `amount`, all equally likely: the few draws that would favour the low ones are refused.
std::uint64_t drawBelow(std::uint64_t amount, _RandomDraws draw) {
  // Unsigned wrap-around makes this 2^64 modulo `amount`, which must not be zero. For 10 it is 6,
  // so draws 0 to 5 are refused and the count of those left is a multiple of 10.
  const std::uint64_t threshold = -amount % amount;
  std::uint64_t number = draw();
  while (number < threshold) number = draw();
  return number % amount;
}

/// Fisher and Yates from the front.
template <class Element>
void shuffle(std::vector<Element>& elements, _RandomDraws draw) {
  // Each position takes one of the elements from itself onwards, and an offset of 0 leaves it as
  // it is. Writing `i + 1 < size` rather than `i < size - 1` keeps an empty list from wrapping
  // around.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i)
    if (const std::uint64_t offset = drawBelow(elements.size() - i, draw)) std::swap(elements[i], elements[i + offset]);
}

template <class Element>
std::vector<std::vector<Element>> shuffleAndCut(std::vector<Element> elements, const std::vector<double>& proportions,
                                                _RandomDraws draw) {
  const double total = checkedTotal(proportions);
  const std::size_t count = elements.size();
  shuffle(elements, draw);

  std::vector<std::vector<Element>> parts;
  double share = 0;
  auto start = elements.begin();
  for (const double proportion : proportions) {
    share += proportion / total;
    const bool isLast = parts.size() + 1 == proportions.size();
    // Cuts follow the running share, so rounding does not pile up: 10 elements by 1, 1, 1 are cut
    // at 3, 6 and 10, giving 3, 3 and 4. The last part runs to the end, as a sum rounded to just
    // below 1 would otherwise drop an element.
    const std::size_t cut = isLast ? count : std::min(count, static_cast<std::size_t>(share * count));
    parts.emplace_back(start, elements.begin() + cut);
    start = elements.begin() + cut;
  }
  return parts;
}

}  // namespace

std::vector<std::int64_t> _randomShuffle(std::vector<std::int64_t> indices, _RandomDraws draw) {
  shuffle(indices, draw);
  return indices;
}

std::vector<std::vector<std::int64_t>> _randomSplit(const std::vector<std::int64_t>& indices,
                                                    const std::vector<double>& proportions, _RandomDraws draw) {
  return shuffleAndCut(indices, proportions, draw);
}

std::vector<LabeledFiles> _stratifiedSplit(const LabeledFiles& files, const std::vector<double>& proportions,
                                           _RandomDraws draw) {
  std::vector<std::string> labels;
  for (const auto& entry : files) labels.push_back(entry.first);
  // Labels use up the draws one after another, so their order must be fixed for a split to be
  // repeatable.
  std::ranges::stable_sort(labels, kembrik::CanonicalLess());

  // With no labels the result has no parts at all, rather than one empty part for each proportion.
  std::vector<LabeledFiles> parts(labels.empty() ? 0 : proportions.size());
  for (const std::string& label : labels) {
    // Each label is cut on its own, so the parts keep about the same mix: 3 files by 1, 1 give 1
    // and 2. A part that gets no files of a label still has an entry for it.
    auto shares = shuffleAndCut(files.at(label), proportions, draw);
    for (std::size_t part = 0; part < parts.size(); ++part) parts[part][label] = std::move(shares[part]);
  }
  return parts;
}

}  // namespace quenfold
