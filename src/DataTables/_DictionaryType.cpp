/*
 * Keeps a dictionary of cells as a vector of entries, in the order given, with a hash map from
 * each key to its position there. Both sit in one immutable block that copies can share, so the
 * positions cannot go stale. Constructors reject repeated keys, and the conversion to a core
 * dictionary checks again under the core's own idea of equal keys.
 */
#include <algorithm>
#include <unordered_map>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

[[noreturn]] void refuseDuplicate(const VxDataValue& key) {
  throw QuenfoldError::type("Duplicate values for key: '" + key.description() + "'");
}

}  // namespace

struct _DictionaryType::Storage {
  std::vector<value_type> entries;
  // Each value is an index into `entries`, so neither member may change without the other.
  std::unordered_map<VxDataValue, std::size_t> positions;
};

_DictionaryType::_DictionaryType(std::initializer_list<value_type> entries) : _DictionaryType(std::vector(entries)) {}

_DictionaryType::_DictionaryType(std::vector<value_type> uniqueKeysWithValues) {
  Storage storage{std::move(uniqueKeysWithValues)};
  storage.positions.reserve(storage.entries.size());
  // The map's size before an insertion is the index of the entry at hand: the third key is stored
  // with 2. A repeated key inserts nothing and throws.
  for (const auto& [key, value] : storage.entries)
    if (!storage.positions.emplace(key, storage.positions.size()).second) refuseDuplicate(key);
  // An empty dictionary leaves `storage_` null, which is why readers go through _contents() or
  // test the pointer first.
  if (!storage.entries.empty()) storage_ = std::make_shared<const Storage>(std::move(storage));
}

const std::vector<_DictionaryType::value_type>& _DictionaryType::_contents() const {
  static const std::vector<value_type> none;
  return storage_ ? storage_->entries : none;
}

std::int64_t _DictionaryType::count() const { return std::ssize(_contents()); }
_DictionaryType::Index _DictionaryType::begin() const { return _contents().data(); }
_DictionaryType::Index _DictionaryType::end() const { return begin() + count(); }

std::optional<VxDataValue> _DictionaryType::operator[](const VxDataValue& key) const {
  // A container as key is answered with no value before any hashing takes place.
  if (!storage_ || _isContainer(key.type())) return std::nullopt;
  const auto found = storage_->positions.find(key);
  if (found == storage_->positions.end()) return std::nullopt;
  return storage_->entries[found->second].second;
}

// Order does not matter. Because keys are unique and the counts agree, finding each left entry on
// the right is enough.
bool operator==(const _DictionaryType& left, const _DictionaryType& right) {
  return left.count() == right.count() && std::ranges::all_of(left, [&](const auto& entry) {
           const std::optional<VxDataValue> other = right[entry.first];
           return other && *other == entry.second;
         });
}

std::string _DictionaryType::description() const {
  const auto textOf = [](const value_type& entry) {
    return entry.first.debugDescription() + ": " + entry.second.debugDescription();
  };
  return isEmpty() ? "[:]" : "[" + forms::joined(*this, ", ", textOf) + "]";
}

std::optional<_DictionaryType> _DictionaryType::from(const VxDataValue& cell) { return cell.dictionaryValue(); }

std::optional<_DictionaryType> _DictionaryType::from(const QNFFeatureValue& value) {
  return _attempt([&] {
    std::vector<value_type> entries;
    for (const auto& [key, entry] : value.dictionaryValue()) entries.emplace_back(key, entry);
    return _DictionaryType(std::move(entries));
  });
}

VxDataValue _DictionaryType::dataValue() const { return *this; }

QNFFeatureValue _DictionaryType::featureValue() const {
  QNFDictionary dictionary;
  std::int64_t position = 0;
  // The results of `add` must run 0, 1, 2 in step with the entries. Any other number is taken to
  // mean that the core already had an equal key, and the conversion throws.
  for (const auto& [key, value] : *this)
    if (dictionary.add(key.featureValue(), value.featureValue()) != position++) refuseDuplicate(key);
  return QNFFeatureValue(dictionary);
}

}  // namespace quenfold
