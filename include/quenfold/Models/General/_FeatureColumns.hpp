#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenfold {

/// The feature columns that a tabular trainer is given: names, in a vector or a braced list, or none at all, which
/// stands for every column but the target. An empty list is a list all the same, and leaves no feature.
///
///     VxBoostedTreeClassifier classifier(train, "species", {"bill_length_mm", "flipper_length_mm"});
class _FeatureColumns {
 public:
  /// One name of a braced list. No name is made of two texts, so `{{"a", "b"}}` is still the vector of two names.
  class Name {
   public:
    /// The name `name`.
    Name(const char* name) : name_(name) {}
    /// The name `name`.
    Name(std::string name) : name_(std::move(name)) {}

    /// The name itself.
    [[nodiscard]] const std::string& text() const { return name_; }

   private:
    std::string name_;
  };

  /// Every column but the target, as `{}` gives too.
  _FeatureColumns() = default;
  /// Every column but the target.
  _FeatureColumns(std::nullopt_t) {}
  /// The columns `names`, or every column but the target if there are none.
  _FeatureColumns(std::optional<std::vector<std::string>> names) : names_(std::move(names)) {}
  /// The columns `names`, in that order.
  _FeatureColumns(std::vector<std::string> names) : names_(std::move(names)) {}
  /// The columns `names`, in that order.
  _FeatureColumns(std::initializer_list<Name> names) : names_(std::vector<std::string>()) {
    for (const Name& name : names) names_->push_back(name.text());
  }

  /// The names given, or nothing for every column but the target.
  [[nodiscard]] const std::optional<std::vector<std::string>>& names() const { return names_; }

 private:
  std::optional<std::vector<std::string>> names_;
};

}  // namespace quenfold
