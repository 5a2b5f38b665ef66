#pragma once

#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Tables/Column.hpp"
#include "Tables/Table.hpp"
#include "Values/Value.hpp"

/// The arguments and the results of named calls:
///
///     const Table data = arguments.get<Table>("data");
///     const Parameters options = arguments.get<Parameters>("options", {});
///     const std::int64_t depth = options.get<std::int64_t>("max_depth", 6);
///     return Parameters{{"accuracy", 0.9}, {"confusion_matrix", confusion}};
namespace quenfold::ulmoq {

class Model;
class Parameters;

/// One argument or result: a value, a column, a table, a set of named ones, or a model. Copies are cheap.
class Variant {
 public:
  /// The undefined value.
  Variant() = default;
  template <std::convertible_to<Value> Source>
  Variant(Source value) : contents_(Value(std::move(value))) {}
  Variant(Column column) : contents_(std::move(column)) {}
  Variant(Table table) : contents_(std::move(table)) {}
  Variant(Parameters parameters);
  Variant(std::shared_ptr<Model> model) : contents_(std::move(model)) {}

  /// Whether it holds a `Value`, `Column`, `Table`, `Parameters` or `std::shared_ptr<Model>`.
  template <class T>
  [[nodiscard]] bool holds() const {
    return std::holds_alternative<std::conditional_t<std::same_as<T, Parameters>, Nested, T>>(contents_);
  }

  /// The contents as one of the types of `holds`, or as `bool` (from 0 or 1), `std::int64_t`, `double` (from any
  /// number), `std::string` or `std::vector<std::string>`. A dictionary whose keys are texts is `Parameters` too.
  /// Throws an `Error` that starts with `subject` if they are something else.
  template <class T>
  [[nodiscard]] T as(std::string_view subject = "The result") const;

 private:
  using Nested = std::shared_ptr<const Parameters>;

  [[nodiscard]] const Value* valueOfType(Type type) const;
  template <class T>
  [[nodiscard]] const T& stored(std::string_view subject, std::string_view wanted) const;
  [[noreturn]] void refuse(std::string_view subject, std::string_view wanted) const;

  std::variant<Value, Column, Table, Nested, std::shared_ptr<Model>> contents_;
};

// clang-format off
template <> bool Variant::as(std::string_view) const;
template <> std::int64_t Variant::as(std::string_view) const;
template <> double Variant::as(std::string_view) const;
template <> std::string Variant::as(std::string_view) const;
template <> std::vector<std::string> Variant::as(std::string_view) const;
template <> Value Variant::as(std::string_view) const;
template <> Column Variant::as(std::string_view) const;
template <> Table Variant::as(std::string_view) const;
template <> Parameters Variant::as(std::string_view) const;
template <> std::shared_ptr<Model> Variant::as(std::string_view) const;
// clang-format on

/// Variants by name, in the order in which the names first came. Its errors name the key.
class Parameters {
 public:
  using Entry = std::pair<std::string, Variant>;

  Parameters() = default;
  Parameters(std::initializer_list<Entry> entries);

  /// Adds an entry, or replaces the one under `key`.
  void set(std::string key, Variant variant);
  /// Sets each entry of `others`, with `prefix` before its key.
  void setAll(std::string_view prefix, const Parameters& others);

  [[nodiscard]] bool contains(std::string_view key) const { return lookUp(key); }
  /// The entry under `key`. Throws `Error` if there is none.
  [[nodiscard]] const Variant& at(std::string_view key) const;

  /// The entry under `key` as a type of `Variant::as`. Throws `Error` if it is absent or something else.
  template <class T>
  [[nodiscard]] T get(std::string_view key) const {
    return at(key).as<T>(subjectOf(key));
  }
  /// The same, but nothing if the entry is absent or the undefined value.
  template <class T>
  [[nodiscard]] std::optional<T> find(std::string_view key) const {
    if (!isGiven(key)) return std::nullopt;
    return get<T>(key);
  }
  /// The same, but `fallback` if the entry is absent or the undefined value.
  template <class T>
  [[nodiscard]] T get(std::string_view key, std::type_identity_t<T> fallback) const {
    return find<T>(key).value_or(std::move(fallback));
  }

  /// Throws `Error` for the first key that is not `known`, so that no option is ignored in silence.
  void allowOnly(const std::vector<std::string_view>& known) const;

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }

 private:
  [[nodiscard]] static std::string subjectOf(std::string_view key);
  [[nodiscard]] const Variant* lookUp(std::string_view key) const;
  [[nodiscard]] bool isGiven(std::string_view key) const;

  std::vector<Entry> entries_;
};

}  // namespace quenfold::ulmoq
