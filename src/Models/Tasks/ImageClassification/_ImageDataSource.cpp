/*
 * Loads a source's labelled images and offers a seeded form of its stratified split.
 */
#include <quenfold/Models/Tasks/ImageClassification/_ImageDataSource.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>

namespace quenfold {

LabeledFiles _ImageDataSource::labeledImages() const { return _ImageUtilities::getImageURLsAndLabels(*this); }

std::vector<LabeledFiles> _ImageDataSource::stratifiedSplit(const std::vector<double>& proportions,
                                                            std::int64_t seed) const {
  // Each call builds its own generator from `seed`, so no random state carries over between calls.
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  return stratifiedSplit(proportions, generator);
}

}  // namespace quenfold
