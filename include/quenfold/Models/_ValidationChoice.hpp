#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The parts into which `strategy` splits `trainingData`, as `VxDataTable::randomSplit` makes them. Throws
/// `QuenfoldError::generic` if it holds out every row of a table that has some, which would leave none to train on; the
/// error counts the rows, or says `allRows` where the rows stand for what the caller gave ("the windows of all 12
/// files").
///
/// With a `classColumn`, no class that its cells name (a text or whole number, the elements of a list, the label of an
/// annotation) is held out whole, which would leave the model unable to predict it: the first held-out row of each such
/// class stays with the rows to train on, in its place, and the classes so kept are logged. Only the splits that would
/// hold out a class whole change; if that leaves nothing to validate on, there is no validation part.
[[nodiscard]] VxDataTable::ValidationSplit _trainingSplit(const VxDataTable& trainingData,
                                                          const VxSplitStrategy& strategy,
                                                          const std::optional<std::string>& classColumn = std::nullopt,
                                                          const std::string& allRows = "");

/// The base of each trainer's `ValidationData`, which is `Self`: what the model is validated on while it trains.
/// Every choice has the cases `split` and `none`, and `Self` adds a factory for each of its `Payloads`.
/// The default is the automatic split.
template <class Self, class... Payloads>
class _ValidationChoice {
 public:
  /// Holds rows of the training data out. The model does not learn from them.
  [[nodiscard]] static Self split(const VxSplitStrategy& strategy = VxSplitStrategy::automatic()) {
    return holding(strategy);
  }
  /// Trains on all the data, without validation.
  [[nodiscard]] static Self none() { return holding(std::monostate()); }

  /// Whether this is the case `none`.
  [[nodiscard]] bool isNone() const { return payload<std::monostate>() != nullptr; }
  /// What the case holds if that is a `Payload`, such as the `VxSplitStrategy` of a split; otherwise null.
  template <class Payload>
  [[nodiscard]] const Payload* payload() const {
    return std::get_if<Payload>(&contents_);
  }

 protected:
  /// The case that holds `payload`.
  template <class Payload>
  [[nodiscard]] static Self holding(Payload payload) {
    Self choice;
    static_cast<_ValidationChoice&>(choice).contents_.template emplace<Payload>(std::move(payload));
    return choice;
  }

  /// The rows to validate on, if there are any, and those to train on. `tableOf` turns each of `Payloads` into a table.
  /// A split keeps a row of each class of `classColumn` to train on, and throws, as `_trainingSplit` does, given
  /// `allRows`.
  template <class TableOf>
  [[nodiscard]] VxDataTable::ValidationSplit divide(const VxDataTable& trainingData, const TableOf& tableOf,
                                                    const std::optional<std::string>& classColumn,
                                                    const std::string& allRows = "") const {
    return std::visit(
        [&]<class Payload>(const Payload& held) -> VxDataTable::ValidationSplit {
          if constexpr (std::is_same_v<Payload, VxSplitStrategy>)
            return _trainingSplit(trainingData, held, classColumn, allRows);
          else if constexpr (std::is_same_v<Payload, std::monostate>)
            return {std::nullopt, trainingData};
          else
            return {tableOf(held), trainingData};
        },
        contents_);
  }

 private:
  std::variant<VxSplitStrategy, std::monostate, Payloads...> contents_{std::in_place_index<0>,
                                                                       VxSplitStrategy::automatic()};
};

}  // namespace quenfold
