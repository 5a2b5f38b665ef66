#include <gtest/gtest.h>

#include <Kembrik/Parallel.hpp>

#include <quenfold/quenfold.hpp>

#include "Models/SampleTables.hpp"

namespace quenfold {
namespace {

template <class Trainer>
class EachTreeTrainer : public testing::Test {};

using Trainers =
    testing::Types<VxBoostedTreeClassifier, VxRandomForestClassifier, VxDecisionTreeClassifier, VxClassifier,
                   VxBoostedTreeRegressor, VxRandomForestRegressor, VxDecisionTreeRegressor, VxRegressor>;
TYPED_TEST_SUITE(EachTreeTrainer, Trainers);

// The suite runs once more with OMP_DYNAMIC, OMP_THREAD_LIMIT and OMP_PROC_BIND set (see CMakeLists.txt): under load,
// OpenMP's dynamic adjustment hands out smaller teams than were asked for, and tree learners that sized their
// scratch for the team they asked for wrote past it.
TYPED_TEST(EachTreeTrainer, TrainsAlikeWhateverTheEnvironmentSaysOfThreads) {
  constexpr bool classifies = std::is_base_of_v<_ClassifierTrainer, TypeParam>;
  // Enough values for the trees to be grown on more than one thread.
  const VxDataTable table = test::shapesTable(30'000);
  const std::string target = classifies ? "size" : "amount";
  const VxDataTable unseen = test::shapesTable(200, 2);

  const auto predicted = TypeParam(table, target).predictions(unseen).toArray();
  const kembrik::ThreadLimit alone(1);
  EXPECT_EQ(TypeParam(table, target).predictions(unseen).toArray(), predicted);
}

}  // namespace
}  // namespace quenfold
