#include <quenfold/Models/Tasks/SoundClassification/_AudioUtilities.hpp>
#include <quenfold/Models/Tasks/SoundClassification/_SoundDataSource.hpp>

namespace quenfold {

LabeledFiles _SoundDataSource::labeledSounds() const { return _AudioUtilities::getAudioURLsAndLabels(*this); }

_SoundDataSourceSynopsis _SoundDataSource::inspect() const {
  return _AudioUtilities::getDataSourceSynopsisForSoundClassification(*this);
}

std::vector<LabeledFiles> _SoundDataSource::stratifiedSplit(const std::vector<double>& proportions,
                                                            std::int64_t seed) const {
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  return stratifiedSplit(proportions, generator);
}

}  // namespace quenfold
