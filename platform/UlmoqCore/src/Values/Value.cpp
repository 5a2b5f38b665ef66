/*
 * Implements the variant behind a value, and dictionaries that keep their insertion order.
 * Building a list or dictionary stores its depth from those of its contents, so the nesting limit
 * holds without walking the whole tree. Equality and hashing are a pair on which Dictionary
 * depends: its index finds candidates by hash and confirms them with ==, so a change to one must
 * keep equal values hashing alike.
 */
#include "Values/Value.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include <Kembrik/Random.hpp>
#include <Kembrik/Unicode.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

using kembrik::mixed;

/// In the order of the alternatives that a value holds.
constexpr std::array allTypes{Type::undefined, Type::integer,    Type::real, Type::text,
                              Type::list,      Type::dictionary, Type::array};

/// Dictionaries up to this size are searched by a scan.
constexpr std::size_t longestScan = 16;

// An empty container has depth 1, and values that are no list or dictionary have 0. Contents of
// depth 99 are still accepted, giving 100; contents of depth 100 throw.
int depthAround(int deepestInside) {
  if (deepestInside >= Value::deepestNesting)
    throw Error("Values cannot be nested more than {} deep.", Value::deepestNesting);
  return deepestInside + 1;
}

std::optional<std::int64_t> exactInteger(double real) {
  // The upper bound is exclusive, as 2^63 is one more than the largest integer. NaN fails both
  // comparisons, so the negation refuses it too; converting such values would be undefined
  // behavior.
  if (!(real >= -0x1p63 && real < 0x1p63) || real != std::trunc(real)) return std::nullopt;
  return static_cast<std::int64_t>(real);
}

bool sameReal(double left, double right) { return left == right || (std::isnan(left) && std::isnan(right)); }

// A whole real hashes as the integer it equals, so 2.0 and 2 land together, as do 0.0 and -0.0.
// NaNs can differ in their bits but count as equal, hence one fixed hash.
std::uint64_t hashOfReal(double real) {
  if (const auto integer = exactInteger(real)) return mixed(static_cast<std::uint64_t>(*integer));
  return std::isnan(real) ? 1 : mixed(std::bit_cast<std::uint64_t>(real));
}

bool sameEntries(const Dictionary& left, const Dictionary& right) {
  // Keys are unique within a dictionary, so with equal sizes it is enough to look up the entries
  // of one side in the other.
  return left.size() == right.size() && std::ranges::all_of(left, [&](const Dictionary::Entry& entry) {
           const Value* other = right.find(entry.first);
           return other && *other == entry.second;
         });
}

}  // namespace

Type typeWithCode(std::int32_t code) {
  // The codes have gaps, and a cast to the 8-bit enumeration would wrap 256 to 0, so the code is
  // compared with each type instead.
  for (Type type : allTypes)
    if (static_cast<std::int32_t>(type) == code) return type;
  throw Error("There is no value type with the code {}.", code);
}

std::string_view nameOf(Type type) {
  switch (type) {
    case Type::integer: return "Int";
    case Type::real: return "Double";
    case Type::text: return "String";
    case Type::list: return "Sequence";
    case Type::dictionary: return "Dictionary";
    case Type::array: return "MultiArray";
    case Type::undefined: break;
  }
  return "Missing";
}

Value::Value(List list) {
  int deepest = 0;
  // The depth has to be taken before the list is moved into shared storage.
  for (const Value& element : list) deepest = std::max(deepest, element.depth());
  contents_ = Nested<List>{std::make_shared<const List>(std::move(list)), depthAround(deepest)};
}

Value::Value(Dictionary dictionary) {
  int deepest = 0;
  // Keys count as well, since a key may itself be a list or a dictionary.
  for (const auto& [key, value] : dictionary) deepest = std::max({deepest, key.depth(), value.depth()});
  contents_ = Nested<Dictionary>{std::make_shared<const Dictionary>(std::move(dictionary)), depthAround(deepest)};
}

Value::Value(NdArray array) : contents_(std::make_shared<const NdArray>(std::move(array))) {}

// Relies on allTypes and the variant listing their alternatives in the same order; a new
// alternative needs its place in both.
Type Value::type() const { return allTypes[contents_.index()]; }

// Converts nothing: an integer read through real() throws, and only number() accepts both.
template <class Contents>
const Contents& Value::as(Type wanted) const {
  if (const auto* contents = std::get_if<Contents>(&contents_)) return *contents;
  throw Error("Expected a value of type {}, but found one of type {}.", nameOf(wanted), nameOf(type()));
}

std::int64_t Value::integer() const { return as<std::int64_t>(Type::integer); }
double Value::real() const { return as<double>(Type::real); }
double Value::number() const { return type() == Type::integer ? static_cast<double>(integer()) : real(); }
const std::string& Value::text() const { return as<std::string>(Type::text); }
const List& Value::list() const { return *as<Nested<List>>(Type::list).container; }
const Dictionary& Value::dictionary() const { return *as<Nested<Dictionary>>(Type::dictionary).container; }
const NdArray& Value::array() const { return *as<std::shared_ptr<const NdArray>>(Type::array); }

int Value::depth() const {
  if (const auto* list = std::get_if<Nested<List>>(&contents_)) return list->depth;
  if (const auto* dictionary = std::get_if<Nested<Dictionary>>(&contents_)) return dictionary->depth;
  return 0;
}

std::uint64_t Value::hash() const {
  auto hash = static_cast<std::uint64_t>(type());
  switch (type()) {
    case Type::integer: return mixed(static_cast<std::uint64_t>(integer()));
    case Type::real: return hashOfReal(real());
    case Type::text: return kembrik::canonicalHash(text());
    case Type::list:
      // Mixing before each addition makes the order of elements count.
      for (const Value& element : list()) hash = mixed(hash) + element.hash();
      break;
    case Type::dictionary:
      // A plain sum makes the order of entries irrelevant, as equality demands, while the nested
      // mixing ties each value to its key.
      for (const auto& [key, value] : dictionary()) hash += mixed(mixed(key.hash() + 1) + value.hash());
      break;
    case Type::array:
      // The shape is left out, so [2,3] and [3,2] with the same elements share a hash, and only
      // equality tells them apart.
      for (double element : array().elements()) hash = mixed(hash) + hashOfReal(element);
      break;
    case Type::undefined: break;
  }
  return mixed(hash);
}

bool operator==(const Value& left, const Value& right) {
  // The real is converted, not the integer: 9007199254740993 would round to 9007199254740992.0 as
  // a double and wrongly equal it. A real with no exact integer gives an empty optional, which
  // equals no integer.
  if (left.type() == Type::integer && right.type() == Type::real) return exactInteger(right.real()) == left.integer();
  if (left.type() == Type::real && right.type() == Type::integer) return exactInteger(left.real()) == right.integer();
  if (left.type() != right.type()) return false;
  switch (left.type()) {
    case Type::integer: return left.integer() == right.integer();
    case Type::real: return sameReal(left.real(), right.real());
    case Type::text: return kembrik::canonicallyEqual(left.text(), right.text());
    case Type::list: return left.list() == right.list();
    case Type::dictionary: return sameEntries(left.dictionary(), right.dictionary());
    case Type::array:
      return left.array().shape() == right.array().shape() &&
             std::ranges::equal(left.array().elements(), right.array().elements(), sameReal);
    case Type::undefined: break;
  }
  return true;
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  // Going through set lets a later duplicate replace the value of an earlier one.
  for (const auto& [key, value] : entries) set(key, value);
}

std::size_t Dictionary::set(Value key, Value value) {
  const std::size_t position = positionOf(key);
  if (position < size()) {
    // The first key stays: setting 2.0 where 2 exists changes the value, but the key remains an
    // integer.
    entries_[position].second = std::move(value);
    return position;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  // The 17th entry finds the index empty and adds all 17 positions; from then on each new entry
  // adds just its own. Positions, unlike pointers, survive the growth of entries_ and copies of
  // the dictionary.
  if (size() > longestScan)
    for (std::size_t unindexed = positionsByHash_.size(); unindexed < size(); ++unindexed)
      positionsByHash_.emplace(entries_[unindexed].first.hash(), unindexed);
  return position;
}

const Value* Dictionary::find(const Value& key) const {
  const std::size_t position = positionOf(key);
  // The pointer leads into entries_, so a later set may invalidate it.
  return position < size() ? &entries_[position].second : nullptr;
}

std::size_t Dictionary::positionOf(const Value& key) const {
  // An empty index means at most 16 entries, which are compared one by one without hashing the
  // key.
  if (positionsByHash_.empty())
    return static_cast<std::size_t>(std::ranges::find(entries_, key, &Entry::first) - entries_.begin());
  // Unequal keys can share a hash, so each candidate is still compared.
  for (auto [candidate, last] = positionsByHash_.equal_range(key.hash()); candidate != last; ++candidate)
    if (entries_[candidate->second].first == key) return candidate->second;
  return size();
}

}  // namespace quenfold::ulmoq
