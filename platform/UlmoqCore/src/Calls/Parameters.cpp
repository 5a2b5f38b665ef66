/*
 * Turns the contents of a variant into the C++ type that a caller asks for, and keeps variants by
 * name in a vector that is searched from the front. A typed read looks up the key, then runs the
 * specialisation of `as` for the wanted type. The subject built from the key travels along, so
 * that an error from deep inside a conversion still names the parameter.
 */
#include "Calls/Parameters.hpp"

#include <algorithm>
#include <array>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {

// `Parameters` is only declared where `Variant` is defined, so this constructor stands here, where
// the type is complete. Copies of the variant share the one set, which is const for that reason.
Variant::Variant(Parameters parameters) : contents_(std::make_shared<const Parameters>(std::move(parameters))) {}

// Null stands both for contents that are no `Value` and for a value of another type. No conversion
// takes place: a real is not found as an integer.
const Value* Variant::valueOfType(Type type) const {
  const auto* value = std::get_if<Value>(&contents_);
  return value && value->type() == type ? value : nullptr;
}

// `T` must be an alternative of `contents_` itself. The reference points into this variant, so the
// callers return copies.
template <class T>
const T& Variant::stored(std::string_view subject, std::string_view wanted) const {
  if (const auto* contents = std::get_if<T>(&contents_)) return *contents;
  refuse(subject, wanted);
}

void Variant::refuse(std::string_view subject, std::string_view wanted) const {
  // In the order of the alternatives of `contents_`, because `index()` picks the name: a table has
  // index 2. A new alternative needs its name at the same place.
  static constexpr std::array kinds{"a value", "a column", "a table", "a set of parameters", "a model"};
  const auto* value = std::get_if<Value>(&contents_);
  throw Error("{} must be {}, but is {}{}{}.", subject, wanted, kinds[contents_.index()], value ? " of type " : "",
              value ? nameOf(value->type()) : "");
}

template <>
bool Variant::as(std::string_view subject) const {
  const Value* value = valueOfType(Type::integer);
  if (!value) refuse(subject, "0 or 1");
  // An integer such as 2 has the right type, so the message gives the number instead of the type.
  if (*value != 0 && *value != 1) throw Error("{} must be 0 or 1, but is {}.", subject, value->integer());
  return *value == 1;
}

template <>
std::int64_t Variant::as(std::string_view subject) const {
  if (const Value* value = valueOfType(Type::integer)) return value->integer();
  refuse(subject, "an Int");
}

template <>
double Variant::as(std::string_view subject) const {
  if (const auto* value = std::get_if<Value>(&contents_); value && value->isNumber()) return value->number();
  refuse(subject, "a number");
}

template <>
std::string Variant::as(std::string_view subject) const {
  if (const Value* value = valueOfType(Type::text)) return value->text();
  refuse(subject, "a String");
}

template <>
std::vector<std::string> Variant::as(std::string_view subject) const {
  const Value* value = valueOfType(Type::list);
  if (!value) refuse(subject, "a Sequence of Strings");
  // An empty list gives an empty vector, while a single element of another type fails the whole
  // conversion.
  std::vector<std::string> texts;
  for (const Value& element : value->list()) {
    if (element.type() != Type::text)
      throw Error("{} must hold only Strings, but holds a value of type {}.", subject, nameOf(element.type()));
    texts.push_back(element.text());
  }
  return texts;
}

template <>
Value Variant::as(std::string_view subject) const {
  return stored<Value>(subject, "a value");
}

template <>
Column Variant::as(std::string_view subject) const {
  return stored<Column>(subject, "a column");
}

template <>
Table Variant::as(std::string_view subject) const {
  return stored<Table>(subject, "a table");
}

template <>
Parameters Variant::as(std::string_view subject) const {
  const Value* value = valueOfType(Type::dictionary);
  // What is no dictionary must be a stored set, which is copied out of its shared pointer.
  if (!value) return *stored<Nested>(subject, "a set of parameters");
  Parameters parameters;
  for (const auto& [key, entry] : value->dictionary()) {
    if (key.type() != Type::text)
      throw Error("{} must have Strings as keys, but has one of type {}.", subject, nameOf(key.type()));
    // The entry is stored as a plain value, so a dictionary inside it is converted only when it is
    // itself asked for as `Parameters`.
    parameters.set(key.text(), entry);
  }
  return parameters;
}

template <>
std::shared_ptr<Model> Variant::as(std::string_view subject) const {
  return stored<std::shared_ptr<Model>>(subject, "a model");
}

Parameters::Parameters(std::initializer_list<Entry> entries) {
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
  for (const auto& [key, variant] : entries) set(key, variant);
}

void Parameters::set(std::string key, Variant variant) {
  if (const auto known = std::ranges::find(entries_, key, &Entry::first); known != entries_.end())
    known->second = std::move(variant);
  else
    entries_.emplace_back(std::move(key), std::move(variant));
}

void Parameters::setAll(std::string_view prefix, const Parameters& others) {
  for (const auto& [key, variant] : others) set(std::string(prefix) + key, variant);
}

const Variant& Parameters::at(std::string_view key) const {
  // An entry that holds the undefined value counts as present here, unlike in `isGiven`.
  if (const Variant* variant = lookUp(key)) return *variant;
  throw Error("{} is required, but was not given.", subjectOf(key));
}

void Parameters::allowOnly(const std::vector<std::string_view>& known) const {
  for (const auto& [key, variant] : entries_)
    if (std::ranges::find(known, key) == known.end()) throw Error("{} is not known.", subjectOf(key));
}

std::string Parameters::subjectOf(std::string_view key) { return fmt::format("The parameter '{}'", key); }

// The pointer goes into `entries_`, so it holds only until `set` adds an entry.
const Variant* Parameters::lookUp(std::string_view key) const {
  const auto entry = std::ranges::find(entries_, key, &Entry::first);
  return entry == entries_.end() ? nullptr : &entry->second;
}

bool Parameters::isGiven(std::string_view key) const {
  const Variant* variant = lookUp(key);
  // `holds` must come first, since `as<Value>` throws for a column, a table or a model.
  return variant && !(variant->holds<Value>() && variant->as<Value>().isUndefined());
}

}  // namespace quenfold::ulmoq
