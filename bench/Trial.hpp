#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/_Trainer.hpp>

#include "Stopwatch.hpp"

namespace quenfold::bench {

/// One run of the command "predict". A task reads its data, and hands `run` the training and the predicting.
class Trial {
 public:
  /// `together` trainings run at once when it times one.
  Trial(std::string training, std::string inputs, std::string predictions, std::size_t together = 1)
      : training_(std::move(training)),
        inputs_(std::move(inputs)),
        predictions_(std::move(predictions)),
        together_(together) {}

  /// The file or folder to train on, for the trainers that read it themselves.
  [[nodiscard]] const std::string& trainingPath() const { return training_; }
  VxDataTable readTraining() { return read(training_); }
  VxDataTable readInputs() { return read(inputs_); }
  /// The files that the inputs name in their column "path".
  std::vector<URL> readInputFiles();

  /// Times `train()`, which gives a trainer, and `predict(trainer)`, which gives a column or a vector with a prediction
  /// for each input. Then writes both. `train` is called on as many threads at once as the trial was made with.
  template <class Train, class Predict>
  void run(const Train& train, const Predict& predict) {
    const auto trainer = timed(trainingSeconds_, [&] { return together(train); });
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

  /// The first of the trainers that `train` gives on each of `together_` threads, once all are trained.
  template <class Train>
  auto together(const Train& train) const {
    if (together_ == 1) return train();
    std::vector<std::optional<decltype(train())>> trainers(together_);
    std::vector<std::exception_ptr> failures(together_);
    {
      std::vector<std::jthread> threads;
      for (std::size_t i = 0; i < together_; ++i)
        threads.emplace_back([&, i] {
          try {
            trainers[i].emplace(train());
          } catch (...) {
            failures[i] = std::current_exception();
          }
        });
    }
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
    return std::move(*trainers.front());
  }

  VxDataTable read(const std::string& path);
  void write(const _Trainer& trainer, const VxUntypedColumn& predictions) const;

  std::string training_;
  std::string inputs_;
  std::string predictions_;
  std::size_t together_;
  double readingSeconds_ = 0;
  double trainingSeconds_ = 0;
  double predictingSeconds_ = 0;
};

}  // namespace quenfold::bench
