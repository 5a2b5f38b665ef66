#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "Values/NdArray.hpp"

namespace quenfold::ulmoq {

/// The kinds of value, numbered as in the C interface.
enum class Type : std::uint8_t { integer = 0, real = 1, text = 2, list = 4, dictionary = 5, undefined = 7, array = 9 };

/// The type with that number. Throws `Error` if there is none.
[[nodiscard]] Type typeWithCode(std::int32_t code);

/// What messages call a type: "Int", "Double", "String", "Sequence", "Dictionary", "MultiArray" or "Missing".
[[nodiscard]] std::string_view nameOf(Type type);

class Value;
class Dictionary;
using List = std::vector<Value>;

/// One immutable value. Copies share their lists, dictionaries and arrays, and can be read from any thread.
class Value {
 public:
  /// Containers nest no deeper than this, so whatever walks a value may recurse.
  static constexpr int deepestNesting = 100;

  /// The undefined value: a missing cell.
  Value() = default;
  template <std::integral Integer>
  Value(Integer integer) : contents_(static_cast<std::int64_t>(integer)) {}
  Value(double real) : contents_(real) {}
  Value(std::string text) : contents_(std::move(text)) {}
  Value(std::string_view text) : contents_(std::string(text)) {}
  Value(const char* text) : contents_(std::string(text)) {}
  /// Throws `Error` if it would nest too deep.
  Value(List list);
  /// Throws `Error` if it would nest too deep.
  Value(Dictionary dictionary);
  Value(NdArray array);

  [[nodiscard]] Type type() const;
  [[nodiscard]] bool isUndefined() const { return std::holds_alternative<std::monostate>(contents_); }
  [[nodiscard]] bool isNumber() const { return type() == Type::integer || type() == Type::real; }

  // Each reader throws `Error` for a value of another type.
  [[nodiscard]] std::int64_t integer() const;
  [[nodiscard]] double real() const;
  /// An integer or a double, as a double.
  [[nodiscard]] double number() const;
  [[nodiscard]] const std::string& text() const;
  [[nodiscard]] const List& list() const;
  [[nodiscard]] const Dictionary& dictionary() const;
  [[nodiscard]] const NdArray& array() const;

  /// Equal values have equal hashes.
  [[nodiscard]] std::uint64_t hash() const;

  /// Whether two values are one and the same key: numbers by their exact value, whatever their type, and all NaNs
  /// alike; texts by canonical equivalence; dictionaries in any order; undefined only as itself.
  friend bool operator==(const Value& left, const Value& right);

 private:
  template <class Container>
  struct Nested {
    std::shared_ptr<const Container> container;
    int depth;
  };

  template <class Contents>
  [[nodiscard]] const Contents& as(Type wanted) const;
  [[nodiscard]] int depth() const;

  std::variant<std::monostate, std::int64_t, double, std::string, Nested<List>, Nested<Dictionary>,
               std::shared_ptr<const NdArray>>
      contents_;
};

/// Hashes the keys of a `std::unordered_map`.
struct ValueHash {
  std::size_t operator()(const Value& value) const { return value.hash(); }
};

/// Values by key, in the order in which the keys first came.
class Dictionary {
 public:
  using Entry = std::pair<Value, Value>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);

  /// Adds an entry, or replaces the value of an equal key. Returns the entry's position.
  std::size_t set(Value key, Value value);
  /// The value under `key`, or null.
  [[nodiscard]] const Value* find(const Value& key) const;

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] const Entry& operator[](std::size_t position) const { return entries_[position]; }
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }

 private:
  /// The position of `key`, or `size()`.
  [[nodiscard]] std::size_t positionOf(const Value& key) const;

  std::vector<Entry> entries_;
  std::unordered_multimap<std::uint64_t, std::size_t> positionsByHash_;  // empty while a scan is quicker
};

}  // namespace quenfold::ulmoq
