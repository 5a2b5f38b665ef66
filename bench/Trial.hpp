#pragma once

#include <string>
#include <utility>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/_Trainer.hpp>

#include "Stopwatch.hpp"

namespace quenfold::bench {

/// One run of the command "predict". A task reads its data, and hands `run` the training and the predicting.
class Trial {
 public:
  Trial(std::string training, std::string inputs, std::string predictions)
      : training_(std::move(training)), inputs_(std::move(inputs)), predictions_(std::move(predictions)) {}

  /// The file or folder to train on, for the trainers that read it themselves.
  [[nodiscard]] const std::string& trainingPath() const { return training_; }
  VxDataTable readTraining() { return read(training_); }
  VxDataTable readInputs() { return read(inputs_); }
  /// The files that the inputs name in their column "path".
  std::vector<URL> readInputFiles();

  /// Times `train()`, which gives a trainer, and `predict(trainer)`, which gives a column or a vector with a prediction
  /// for each input. Then writes both.
  template <class Train, class Predict>
  void run(const Train& train, const Predict& predict) {
    const auto trainer = timed(trainingSeconds_, train);
    write(trainer, timed(predictingSeconds_, [&] { return predict(trainer); }));
  }

  /// The times, as a JSON object.
  [[nodiscard]] std::string report() const;

 private:
  template <class Work>
  static auto timed(double& seconds, const Work& work) {
    const Stopwatch stopwatch;
    auto result = work();
    seconds += stopwatch.seconds();
    return result;
  }

  VxDataTable read(const std::string& path);
  void write(const _Trainer& trainer, const VxUntypedColumn& predictions) const;

  std::string training_;
  std::string inputs_;
  std::string predictions_;
  double readingSeconds_ = 0;
  double trainingSeconds_ = 0;
  double predictingSeconds_ = 0;
};

}  // namespace quenfold::bench
