#pragma once

#include <string>
#include <string_view>

#include <Kembrik/Random.hpp>

#include "Kinds/Model.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {

inline constexpr std::string_view tabularKindNames[] = {
    "boosted_trees_classifier",       "random_forest_classifier", "decision_tree_classifier",
    "classifier_logistic_regression", "classifier_svm",           "boosted_trees_regression",
    "random_forest_regression",       "decision_tree_regression", "regression_linear_regression"};

inline bool classifies(std::string_view kind) { return kind.find("classifier") != std::string_view::npos; }

/// A column of `make(row)`.
template <class Make>
Column columnBy(std::size_t count, const Make& make) {
  ColumnBuilder builder;
  for (std::size_t row = 0; row < count; ++row) builder.append(make(row));
  return std::move(builder).finish();
}

/// A model of the kind, trained to predict the column "y".
inline Model trained(std::string_view kind, const Table& table, Dictionary options = {},
                     const Variant& validation = Table()) {
  Model model{std::string(kind)};
  model.call("train",
             {{"data", table}, {"target", "y"}, {"validation_data", validation}, {"options", std::move(options)}});
  return model;
}

/// The features, with `numbers` as "y" for a regressor and their signs for a classifier.
inline Table withTarget(std::string_view kind, Table features, const Column& numbers) {
  const auto sign = [&](std::size_t row) { return numbers.number(row) < 0 ? "low" : "high"; };
  features.add("y", classifies(kind) ? columnBy(numbers.size(), sign) : numbers);
  return features;
}

/// Three noisy features of different sizes, of which the target is mostly a weighted sum.
inline Table noisyTable(std::string_view kind, std::size_t count, std::uint64_t seed = 1) {
  kembrik::Random random(seed);
  const auto noise = [&](double size) { return columnBy(count, [&](std::size_t) { return size * random.normal(); }); };
  const Column a = noise(1), b = noise(0.01), c = noise(1);
  const auto sum = [&](std::size_t row) { return a.number(row) + 50 * b.number(row) + 0.5 * random.normal(); };
  return withTarget(kind, {{"a", a}, {"b", b}, {"c", c}}, columnBy(count, sum));
}

/// Labels, or numbers; with `probabilities`, lists of those in the place of labels.
inline List predictionsOf(Model& model, const Table& table, bool probabilities = false) {
  const char* type = probabilities && classifies(model.name()) ? "probability_vector" : "class";
  const auto column = model.call("predict", {{"data", table}, {"output_type", type}}).as<Column>();
  List cells;
  for (std::size_t row = 0; row < column.size(); ++row) cells.push_back(column[row]);
  return cells;
}

template <class T = double>
T fieldOf(Model& model, const std::string& name) {
  return model.call("get_value", {{"field", name}}).as<T>();
}

}  // namespace quenfold::ulmoq
