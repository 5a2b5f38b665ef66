#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>

namespace quenfold {

VxClassifier::VxClassifier(const VxDataTable& trainingData, const std::string& targetColumn,
                           const std::optional<std::vector<std::string>>& featureColumns)
    : VxClassifier(trainerFor(_Model::make(std::nullopt, true, trainingData, targetColumn, featureColumns),
                              "Unable to create a VxClassifier.")) {}

VxRegressor::VxRegressor(const VxDataTable& trainingData, const std::string& targetColumn,
                         const std::optional<std::vector<std::string>>& featureColumns)
    : VxRegressor(trainerFor(_Model::make(true, std::nullopt, trainingData, targetColumn, featureColumns),
                             "Unable to create a Regressor.")) {}

}  // namespace quenfold
