/*
 * Gives access to the column names and values of a table row, by position or by name, and writes
 * them as text. Access by position goes through one bounds check that throws, while a lookup by
 * name first finds the position in an index and answers with nothing if there is none. Names are
 * compared by canonical equivalence, not byte by byte.
 */
#include <algorithm>

#include <quenfold/DataTables/RowViews.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

QuenfoldError inaccessible(std::int64_t position) {
  return QuenfoldError::generic("Unable to access element at index " + std::to_string(position) + ".");
}

QNFFeatureValue elementOf(const QNFSequence& list, std::int64_t position) {
  // Positions are signed, so a negative one has to be refused as well as one past the end.
  if (position < 0 || position >= list.size()) throw inaccessible(position);
  return list[position];
}

std::string escaped(char character) {
  switch (character) {
    case '"':
    case '\'':
    case '\\': return {'\\', character};
    case '\0': return "\\0";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
  }
  // Bytes of UTF-8 beyond ASCII may be negative as `char`. As unsigned they are above the space
  // character, and pass through unchanged.
  const auto code = static_cast<unsigned char>(character);
  if (code >= ' ' && code != '\x7f') return {character};
  constexpr std::string_view hexDigits = "0123456789ABCDEF";
  return {'\\', 'u', '{', hexDigits[code / 16], hexDigits[code % 16], '}'};
}

std::string stringLiteral(const std::string& text) { return forms::inQuotes(forms::joined(text, "", escaped)); }

}  // namespace

std::string _ColumnNames::operator[](std::int64_t position) const {
  const QNFFeatureValue name = elementOf(names_, position);
  // A name that is not a string is reported just like a position out of range.
  if (!name.isString()) throw inaccessible(position);
  return name.stringValue();
}

bool _ColumnNames::contains(std::string_view name) const {
  // An accented letter matches whether it is stored as one code point or as a letter and a
  // combining mark.
  return std::ranges::any_of(*this, [&](const std::string& own) { return kembrik::canonicallyEqual(own, name); });
}

std::string _ColumnNames::description() const { return "[" + forms::joined(*this, ", ", stringLiteral) + "]"; }

bool operator==(const _ColumnNames& left, const _ColumnNames& right) {
  // Order counts: the same names in another order are not equal.
  return std::ranges::equal(left, right, kembrik::CanonicalEqual());
}

VxDataValue _RowValues::operator[](std::int64_t position) const { return VxDataValue(elementOf(values_, position)); }

std::string _RowValues::description() const { return forms::preview(*this, &VxDataValue::description); }

bool operator==(const _RowValues& left, const _RowValues& right) { return std::ranges::equal(left, right); }

// Starting with an empty index rather than a null pointer lets `indexForKey` search a new row
// without a test.
_TableRow::_TableRow() : indices_(std::make_shared<_ByColumnName<std::int64_t>>()) {}

std::optional<std::int64_t> _TableRow::indexForKey(std::string_view key) const {
  const auto found = indices_->find(key);
  return found == indices_->end() ? std::nullopt : std::optional(found->second);
}

_RowEntry _TableRow::operator[](std::int64_t position) const { return {names_[position], values_[position]}; }

std::optional<VxDataValue> _TableRow::operator[](std::string_view key) const {
  const std::optional<std::int64_t> position = indexForKey(key);
  // The index may hold a position that this row's values do not reach. That counts as a missing
  // key here, where access by position would throw.
  if (!position || *position >= count()) return std::nullopt;
  return values_[*position];
}

std::string _TableRow::description() const {
  const auto textOf = [](const _RowEntry& entry) {
    return forms::inQuotes(entry.key) + " : " + entry.value.description();
  };
  return "[" + forms::joined(*this, ", ", textOf) + "]";
}

}  // namespace quenfold
