/*
 * Translates a cell into the feature value a model takes, and a model's output back into a cell.
 * Both directions switch on the type of what they are given and leave containers to helpers that
 * build a new container. The wanted type matters for lists alone, as any other cell settles the
 * result by its own type. An undefined cell and a missing feature value both come out as the
 * default value.
 */
#include "Learners/FeatureValues.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quenfold::ulmoq {
namespace {

double numberOf(const Value& element) { return element.isUndefined() ? std::nan("") : element.number(); }

// `read` may be a member function such as `&Value::integer` or a free function such as `numberOf`;
// `std::invoke` calls either.
template <class Element, class Read>
std::vector<Element> elementsOf(const List& list, Read read) {
  std::vector<Element> elements;
  for (const Value& value : list) elements.push_back(std::invoke(read, value));
  return elements;
}

VxFeatureValue listOf(const List& list, VxFeatureType wanted) {
  if (wanted == VxFeatureType::ints) return elementsOf<std::int64_t>(list, &Value::integer);
  if (wanted == VxFeatureType::strings) return elementsOf<std::string>(list, &Value::text);
  // Any other wanted type ends up here as doubles. This is the branch in which an undefined
  // element turns into NaN and so keeps its position.
  return elementsOf<double>(list, numberOf);
}

VxFeatureValue::Dictionary dictionaryOf(const Dictionary& dictionary) {
  VxFeatureValue::Dictionary entries;
  for (const auto& [key, value] : dictionary)
    entries[key.type() == Type::integer ? std::to_string(key.integer()) : key.text()] = numberOf(value);
  return entries;
}

VxMultiArray multiArrayOf(const NdArray& array) {
  VxMultiArray copy({array.shape().begin(), array.shape().end()}, VxMultiArrayDataType::double_);
  // The cast relies on the array having been created with the element type `double_` just above.
  std::ranges::copy(array.elements(), static_cast<double*>(copy.dataPointer()));
  return copy;
}

NdArray arrayOf(const VxMultiArray& array) {
  std::vector<double> elements;
  for (std::int64_t position = 0; position < array.count(); ++position) elements.push_back(array[position]);
  return {{array.shape().begin(), array.shape().end()}, std::move(elements)};
}

template <class Element>
List cellsOf(const std::vector<Element>& elements) {
  return List(elements.begin(), elements.end());
}

}  // namespace

VxFeatureValue featureValueOf(const Value& cell, VxFeatureType wanted) {
  switch (cell.type()) {
    case Type::integer: return cell.integer();
    case Type::real: return cell.real();
    case Type::text: return cell.text();
    case Type::list: return listOf(cell.list(), wanted);
    case Type::dictionary: return dictionaryOf(cell.dictionary());
    case Type::array: return multiArrayOf(cell.array());
    case Type::undefined: break;
  }
  return {};
}

Value cellOf(const VxFeatureValue& value) {
  switch (value.type()) {
    case VxFeatureType::int_: return value.intValue();
    case VxFeatureType::double_: return value.doubleValue();
    case VxFeatureType::string: return value.stringValue();
    case VxFeatureType::ints: return cellsOf(value.intsValue());
    case VxFeatureType::doubles: return cellsOf(value.doublesValue());
    case VxFeatureType::strings: return cellsOf(value.stringsValue());
    case VxFeatureType::multiArray: return arrayOf(value.multiArrayValue());
    case VxFeatureType::dictionary: {
      Dictionary entries;
      for (const auto& [key, number] : value.dictionaryValue()) entries.set(key, number);
      return entries;
    }
    case VxFeatureType::missing: break;
  }
  return {};
}

List cellsOf(const inferra::Labels& labels) {
  List cells;
  for (std::size_t number = 0; number < labels.size(); ++number) cells.push_back(cellOf(labels[number]));
  return cells;
}

}  // namespace quenfold::ulmoq
