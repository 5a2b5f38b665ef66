#pragma once

#include <quenfold/Models/General/VxBoostedTreeClassifier.hpp>
#include <quenfold/Models/General/VxDecisionTreeClassifier.hpp>
#include <quenfold/Models/General/VxLogisticRegressionClassifier.hpp>
#include <quenfold/Models/General/VxRandomForestClassifier.hpp>
#include <quenfold/Models/General/VxSupportVectorClassifier.hpp>
#include <quenfold/Models/General/_AutomaticTrainer.hpp>
#include <quenfold/Models/General/_FeatureColumns.hpp>

namespace quenfold {

/// Whichever of the tabular classifiers, with its default parameters, does best on rows that it was not trained on.
///
///     VxClassifier best(train, "income");
///     if (best.kind() == VxClassifier::Kind::boostedTree) std::cout << *best.as<VxBoostedTreeClassifier>();
class VxClassifier
    : public _AutomaticTrainer<_ClassifierTrainer, VxBoostedTreeClassifier, VxDecisionTreeClassifier,
                               VxRandomForestClassifier, VxLogisticRegressionClassifier, VxSupportVectorClassifier> {
 public:
  /// The cases, one for each factory.
  enum class Kind { boostedTree, decisionTree, randomForest, logisticRegression, supportVector };

  /// Lets the core choose and train. The columns are taken, and errors thrown, as by each of the trainers.
  VxClassifier(const VxDataTable& trainingData, const std::string& targetColumn,
               const _FeatureColumns& featureColumns = {});

  /// @name The cases
  /// @{

  /// The case that wraps `trainer`, which keeps sharing its model.
  [[nodiscard]] static VxClassifier boostedTree(const VxBoostedTreeClassifier& trainer) {
    return VxClassifier(trainer);
  }
  [[nodiscard]] static VxClassifier decisionTree(const VxDecisionTreeClassifier& trainer) {
    return VxClassifier(trainer);
  }
  [[nodiscard]] static VxClassifier randomForest(const VxRandomForestClassifier& trainer) {
    return VxClassifier(trainer);
  }
  [[nodiscard]] static VxClassifier logisticRegression(const VxLogisticRegressionClassifier& trainer) {
    return VxClassifier(trainer);
  }
  [[nodiscard]] static VxClassifier supportVector(const VxSupportVectorClassifier& trainer) {
    return VxClassifier(trainer);
  }
  /// @}

  /// Which trainer was chosen.
  [[nodiscard]] Kind kind() const { return static_cast<Kind>(chosenIndex()); }

 private:
  explicit VxClassifier(const Chosen& chosen) : _AutomaticTrainer(chosen) {}
};

}  // namespace quenfold
