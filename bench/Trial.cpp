/*
 * Does the reading, writing and reporting of a `Trial`.
 */
#include "Trial.hpp"

namespace quenfold::bench {

VxDataTable Trial::read(const std::string& path) {
  // `timed` adds to the sum, so the training table and the inputs share one figure.
  return timed(readingSeconds_, [&] { return VxDataTable(URL(path)); });
}

std::vector<URL> Trial::readInputFiles() {
  const std::vector<std::string> paths = readInputs().column<std::string>("path").materialize().toArray();
  return {paths.begin(), paths.end()};
}

void Trial::write(const _Trainer& trainer, const VxUntypedColumn& predictions) const {
  VxDataTable{{"prediction", predictions.materialize()}}.getImpl().save(predictions_, QNFTable::SaveType::json);
  // The model takes the path of the predictions with another extension: `out/a.json` gives
  // `out/a.vxmodel`.
  trainer.write(URL(predictions_).deletingPathExtension().appendingPathExtension("vxmodel"));
}

std::string Trial::report() const {
  return "{\"read\": " + std::to_string(readingSeconds_) + ", \"train\": " + std::to_string(trainingSeconds_) +
         ", \"predict\": " + std::to_string(predictingSeconds_) + "}";
}

}  // namespace quenfold::bench
