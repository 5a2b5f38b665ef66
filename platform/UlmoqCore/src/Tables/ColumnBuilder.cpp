/*
 * Sorts values into typed buffers as they come and settles the column's type on the way. For a
 * present value, `append` has `admit` fit the type, then stores the cell and last its validity
 * byte; the number of those bytes is the builder's size. `pad` relies on that order to fill in
 * cells that came before the type was known. Lists and dictionaries pass their contents on to
 * nested builders.
 */
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {

ColumnBuilder::ColumnBuilder(Type type) {
  if (type != Type::undefined) admit(type);
}

std::unique_ptr<ColumnBuilder> ColumnBuilder::nested() {
  auto builder = std::make_unique<ColumnBuilder>();
  builder->mayMix_ = true;
  return builder;
}

void ColumnBuilder::append(const Value& value) {
  if (value.isUndefined()) {
    // The byte goes in first, so that `pad` counts this cell and adds a placeholder for it.
    validity_.push_back(false);
    return pad();
  }
  admit(value.type());
  switch (type_) {
    case Type::integer: integers_.push_back(value.integer()); break;
    // `number()` rather than `real()`, as an integer may arrive in a column of doubles.
    case Type::real: reals_.push_back(value.number()); break;
    case Type::text: codes_.push_back(coder_.code(value.text())); break;
    case Type::list:
      for (const Value& element : value.list()) elements_->append(element);
      offsets_.push_back(elements_->size());
      break;
    case Type::dictionary:
      for (const auto& [key, element] : value.dictionary()) {
        keys_->append(key);
        elements_->append(element);
      }
      offsets_.push_back(elements_->size());
      break;
    case Type::array:
    case Type::undefined: values_.push_back(value); break;
  }
  validity_.push_back(true);
}

void ColumnBuilder::appendText(std::string_view text) {
  if (type_ != Type::text) return append(text);
  codes_.push_back(coder_.code(text));
  validity_.push_back(true);
}

Column ColumnBuilder::finish() && {
  // Taken now, because the next line may move `validity_` away.
  const std::size_t count = size();
  const Validity validity = std::ranges::count(validity_, 0) > 0 ? Validity(std::move(validity_)) : Validity();
  switch (type_) {
    case Type::integer: return Column::ofIntegers(std::move(integers_), validity);
    case Type::real: return Column::ofReals(std::move(reals_), validity);
    case Type::text: return Column::ofTexts(std::move(codes_), std::move(coder_).finish(), validity);
    case Type::list: return Column::ofLists(std::move(offsets_), std::move(*elements_).finish(), validity);
    case Type::dictionary:
      return Column::ofDictionaries(std::move(offsets_), std::move(*keys_).finish(), std::move(*elements_).finish(),
                                    validity);
    case Type::array: return Column::ofArrays(std::move(values_));
    case Type::undefined: break;
  }
  return isMixed_ ? Column::ofMixed(std::move(values_)) : Column::missing(Type::undefined, count);
}

void ColumnBuilder::admit(Type type) {
  if (type == type_ || isMixed_) return;
  // Nested builders mix rather than widen: 1 and 2.5 in one list stay an integer and a real.
  if (mayMix_ && type_ != Type::undefined) return becomeMixed();
  type_ = commonType(type_, type);
  if (type_ == Type::dictionary) keys_ = nested();
  if (type_ == Type::dictionary || type_ == Type::list) elements_ = nested();
  for (std::int64_t integer : std::exchange(integers_, {})) reals_.push_back(static_cast<double>(integer));
  pad();
}

void ColumnBuilder::becomeMixed() {
  const Column earlier = std::exchange(*this, ColumnBuilder()).finish();
  // Set before the cells are appended again, so that `admit` lets values of differing types pass.
  isMixed_ = true;
  for (std::size_t row = 0; row < earlier.size(); ++row) append(earlier[row]);
}

void ColumnBuilder::pad() {
  switch (type_) {
    case Type::integer: return integers_.resize(size(), 0);
    case Type::real: return reals_.resize(size(), 0);
    case Type::text: return codes_.resize(size(), 0);
    case Type::list:
    // A missing row repeats the last offset and so holds no elements. There is always one offset
    // more than there are rows.
    case Type::dictionary: return offsets_.resize(size() + 1, elements_->size());
    case Type::array:
    case Type::undefined:
      if (type_ == Type::array || isMixed_) values_.resize(size());
  }
}

}  // namespace quenfold::ulmoq
