/*
 * Creates a classifier or regressor without the caller naming an algorithm. _Model::make gets
 * `nullopt, true` for a classifier and `true, nullopt` for a regressor; trainerFor takes its
 * result with a message for failure, and a delegated constructor does the rest.
 */
#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>

namespace quenfold {

VxClassifier::VxClassifier(const VxDataTable& trainingData, const std::string& targetColumn,
                           const _FeatureColumns& featureColumns)
    : VxClassifier(trainerFor(_Model::make(std::nullopt, true, trainingData, targetColumn, featureColumns.names()),
                              "Unable to create a VxClassifier.")) {}

VxRegressor::VxRegressor(const VxDataTable& trainingData, const std::string& targetColumn,
                         const _FeatureColumns& featureColumns)
    : VxRegressor(trainerFor(_Model::make(true, std::nullopt, trainingData, targetColumn, featureColumns.names()),
                             "Unable to create a Regressor.")) {}

}  // namespace quenfold
