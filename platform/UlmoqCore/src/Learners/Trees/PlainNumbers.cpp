/*
 * Swaps in classic number punctuation only where the global locale differs from it, and then holds
 * the mutex for the object's whole life.
 */
#include "Learners/Trees/PlainNumbers.hpp"

namespace quenfold::ulmoq {
namespace {

constinit std::mutex localeMutex;

}  // namespace

PlainNumbers::PlainNumbers() : lock_(localeMutex) {
  const std::locale current;
  const auto& punctuation = std::use_facet<std::numpunct<char>>(current);
  if (punctuation.decimal_point() == '.' && punctuation.grouping().empty())
    lock_.unlock();
  else
    replaced_ = std::locale::global(current.combine<std::numpunct<char>>(std::locale::classic()));
}

PlainNumbers::~PlainNumbers() {
  // Runs before `lock_` is released, so the next holder finds the old locale restored.
  if (replaced_) std::locale::global(*replaced_);
}

}  // namespace quenfold::ulmoq
