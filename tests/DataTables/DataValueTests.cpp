/*
 * Tests the cell type and its sequence, dictionary and multi-array kinds. Cells are taken to C++
 * types, to the core's feature values and to `std::any`, and back again, with equality as the
 * measure, so the rules for equality below carry the round trips too. Failure has two forms:
 * reading a cell or a core value as something it is not gives nothing, while making a cell from a
 * value that it cannot hold throws.
 */
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include <Kembrik/Log.hpp>

#include "Cells.hpp"

namespace quenfold::test {
namespace {

using Sequence = VxDataValue::SequenceType;
using Dictionary = VxDataValue::DictionaryType;
using MultiArray = VxDataValue::MultiArrayType;
using AnyPairs = std::vector<std::pair<std::any, std::any>>;

static_assert(std::ranges::random_access_range<Sequence> && std::ranges::forward_range<Dictionary>);
static_assert(!VxDataValueConvertible<VxDataValue> && !VxDataValueConvertible<std::map<std::vector<int>, int>>);
// The language would turn a char into an integer and a pointer into a bool, so both have to be
// kept out on purpose.
static_assert(!std::convertible_to<char, VxDataValue> && !std::convertible_to<const int*, VxDataValue>);

MultiArray pairOf(double first, double second) {
  VxMultiArray array({2}, VxMultiArrayDataType::double_);
  array.setObject(first, 0);
  array.setObject(second, 1);
  return MultiArray(array);
}

TEST(DataValue, EveryKindPrintsAndSurvivesTheCoreAndAny) {
  // A bool is kept as an integer, so `true` prints as 1 and has the type Int. Quotes within a text
  // are not escaped. The debug form drops the outer wrapping, except for a missing cell, which
  // prints alike in both.
  const struct {
    VxDataValue cell;
    std::string type, description, debugDescription;
  } cases[] = {
      {0, "Int", "DataValue(0)", "0"},
      {-7, "Int", "DataValue(-7)", "-7"},
      {true, "Int", "DataValue(1)", "1"},
      {2.0, "Double", "DataValue(2.0)", "2.0"},
      {"a\"b", "String", "DataValue(\"a\"b\")", "a\"b"},
      {Sequence(), "Sequence", "DataValue([])", "[]"},
      {Sequence{1, missing, Sequence{"a"}}, "Sequence",
       "DataValue([DataValue(1), DataValue(Missing), DataValue([DataValue(\"a\")])])", "[1, DataValue(Missing), [a]]"},
      {Dictionary(), "Dictionary", "DataValue([:])", "[:]"},
      {Dictionary{{"b", 1}, {missing, Dictionary{{2, 0.5}}}}, "Dictionary",
       "DataValue([b: 1, DataValue(Missing): [2: 0.5]])", "[b: 1, DataValue(Missing): [2: 0.5]]"},
      {pairOf(1, 2.5), "MultiArray", "DataValue(Double 2 array [1, 2.5])", "Double 2 array [1, 2.5]"},
      {MultiArray(), "MultiArray", "DataValue(Double 0 array [])", "Double 0 array []"},
      {missing, "Missing", "DataValue(Missing)", "DataValue(Missing)"},
  };
  for (const auto& [cell, type, text, debugText] : cases) {
    EXPECT_EQ(description(cell.type()), type);
    EXPECT_EQ(cell.description(), text);
    EXPECT_EQ(cell.debugDescription(), debugText);
    EXPECT_EQ(VxDataValue(cell.featureValue()), cell);
    EXPECT_EQ(cell.toAny().has_value(), cell.isValid());
    // A missing cell becomes an empty `std::any`, which `fromAny` refuses with an error, so it is
    // left out of this way back.
    EXPECT_EQ(cell.isValid() ? VxDataValue::fromAny(cell.toAny()) : VxDataValue(), cell);
  }
}

TEST(DataValue, EqualCellsAreOfOneKindAndHashAlike) {
  // Zero and negative zero differ in their bits, and the two spellings of "é" in their bytes. As
  // they are equal, a hash over the raw bits or bytes would break lookups in hashed containers.
  for (const auto& [left, right] : {std::pair<VxDataValue, VxDataValue>{0.0, -0.0}, {"\u00e9", "e\u0301"}}) {
    EXPECT_EQ(left, right);
    EXPECT_EQ(left.hashValue(), right.hashValue());
  }
  const double nan = std::nan("");
  // Kind counts before value, also inside sequences, so 1 is not 1.0. NaN is unequal to itself, as
  // in plain doubles. The dictionaries with a missing value under "a" and under "b" are of one
  // size, so an absent key must not be taken for a missing value.
  for (const auto& [left, right] : {std::pair<VxDataValue, VxDataValue>{1, 1.0},
                                    {1, missing},
                                    {nan, nan},
                                    {Sequence{1}, Sequence{1.0}},
                                    {Sequence{1}, Sequence{1, 2}},
                                    {pairOf(1, 2), pairOf(1, 3)},
                                    {Dictionary{{"a", missing}}, Dictionary{{"b", missing}}},
                                    {Dictionary{{"a", 1}}, Dictionary{{"a", 2}}}})
    EXPECT_NE(left, right);
  EXPECT_EQ((Dictionary{{"a", 1}, {"b", 2}}), (Dictionary{{"b", 2}, {"a", 1}}));
}

// Takes a value through a cell and, separately, through the core's feature value. `T` needs `==`
// and an entry in `dataValueType`.
template <class T>
void expectRoundTrip(const T& value) {
  EXPECT_EQ(VxDataValue(value).type(), dataValueType<T>);
  EXPECT_EQ(VxDataValue(value).as<T>(), value);
  EXPECT_EQ(makeInstance<T>(featureValueOf(value)), value);
}

TEST(DataValue, ConvertibleValuesComeBackFromCellsAndFromTheCore) {
  // The cases include the lowest integer, a `std::vector<bool>`, whose elements are proxies and
  // not bools, empty containers inside others, and an application type as a dictionary's value.
  expectRoundTrip(std::numeric_limits<std::int64_t>::min());
  expectRoundTrip(std::string("text"));
  expectRoundTrip(std::vector{true, false});
  expectRoundTrip(std::vector<std::vector<double>>{{}, {0.5, 2}});
  expectRoundTrip(std::map<std::string, std::vector<int>>{{"a", {1}}, {"b", {}}});
  expectRoundTrip(std::unordered_map<int, Celsius>{{1, {36.6}}});
  expectRoundTrip(std::vector{pairOf(1, 2)});
}

TEST(DataValue, ReadsOnlyWhatIsOfTheKindAndFits) {
  // Any integer but 0 reads as true. Integers and doubles never stand in for each other below,
  // even where the number would fit, as with 3.0.
  EXPECT_EQ(VxDataValue(5).as<bool>(), true);
  EXPECT_FALSE(VxDataValue(3.0).as<std::int64_t>());
  EXPECT_FALSE(VxDataValue(3).as<double>());
  EXPECT_FALSE(VxDataValue(-1).as<unsigned>());
  EXPECT_FALSE(VxDataValue(std::int64_t{1} << 40).as<int>());
  // One foreign element or key makes the whole container unreadable; it is not skipped.
  EXPECT_FALSE(VxDataValue(Sequence{1, "a"}).as<std::vector<int>>());
  EXPECT_FALSE((VxDataValue(Dictionary{{"a", 1}, {2, 1}}).as<std::map<std::string, int>>()));
  // The keys 1 and 2 both read as true, and here the value of the second, 20, remains.
  EXPECT_EQ((VxDataValue(Dictionary{{1, 10}, {2, 20}}).as<std::map<bool, int>>()), (std::map<bool, int>{{true, 20}}));
  // A constructor cannot answer nothing, so a number above the signed 64-bit range throws.
  EXPECT_THROW(VxDataValue{std::numeric_limits<std::uint64_t>::max()}, QuenfoldError);
}

TEST(DataValue, ACoreValueOfAnotherKindGivesNothingAndIsLogged) {
  const KBLogCapture log;
  const QNFFeatureValue text = featureValueOf("text");
  EXPECT_FALSE(makeInstance<int>(text));
  EXPECT_FALSE(makeInstance<std::vector<int>>(text));
  EXPECT_FALSE(makeInstance<Dictionary>(text));
  EXPECT_FALSE(makeInstance<MultiArray>(text));
  // One record for each failed reading, also for the containers.
  EXPECT_EQ(log.records().size(), 4u);
}

TEST(DataValue, FromAnyConvertsNestedValues) {
  // Nested values are converted at every depth: a list of pairs becomes a dictionary, and `true`
  // becomes the integer 1.
  const std::vector<std::any> mixed{true, "a", std::vector{0.5},
                                    std::map<std::string, std::any>{{"k", AnyPairs{{1, 2}}}}};
  EXPECT_EQ(VxDataValue::fromAny(mixed), (Sequence{1, "a", Sequence{0.5}, Dictionary{{"k", Dictionary{{1, 2}}}}}));
  EXPECT_EQ(VxDataValue::fromAny(Celsius{4}), 4.0);
}

TEST(DataValue, FromAnyNamesWhatItRefuses) {
  // `true` and 1 become the same integer cell, hence the duplicate key. In the last case the first
  // pair has a list as its key, yet the char in the second is reported: the contents are converted
  // before the keys are judged.
  const std::pair<std::any, std::string> cases[] = {
      {std::any(), "Type of value 'none' is not supported."},
      {std::vector<std::any>{1, 2.5f}, "Type of value '2.5' is not supported."},
      {AnyPairs{{true, 1}, {1, 2}}, "Duplicate values for key: 'DataValue(1)'"},
      {AnyPairs{{std::vector{1}, 1}}, "Array cannot be used as dictionary key"},
      {AnyPairs{{AnyPairs{}, 1}}, "Dictionary cannot be used as dictionary key"},
      {AnyPairs{{MultiArray(), 1}}, "MultiArray cannot be used as dictionary key"},
      {AnyPairs{{std::vector{1}, 1}, {2, 'c'}}, "Type of value 'char' is not supported."},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxDataValue::fromAny(entry.first); }), entry.second);
}

TEST(DictionaryCell, TellsIntegerKeysFromDoubleKeysAndNeverDropsOne) {
  // The cell keeps 1 and 1.0 apart as keys. A column cannot take both, so it becomes invalid and
  // names the key, and no entry is lost silently.
  const Dictionary dictionary{{1, "integer"}, {1.0, "double"}};
  EXPECT_EQ(dictionary[1], "integer");
  EXPECT_EQ(dictionary[1.0], "double");
  EXPECT_FALSE(dictionary[2]);
  // A sequence cannot be a key, but looking one up just finds nothing and does not throw.
  EXPECT_FALSE(dictionary[Sequence{1}]);
  EXPECT_EQ(reasonOf(VxUntypedColumn{dictionary}), "Duplicate values for key: 'DataValue(1.0)'");
}

TEST(DictionaryCell, ACoreDictionaryWithAListAsKeyReadsAsMissing) {
  QNFDictionary dictionary;
  // The core accepts a list as key where a cell does not, so the whole dictionary reads as
  // missing, not just this entry.
  dictionary.add(featureValueOf(std::vector{1}), featureValueOf(2));
  EXPECT_FALSE(VxDataValue(QNFFeatureValue(dictionary)).isValid());
}

TEST(MultiArrayCell, SharesDoublesAndCopiesOtherNumbersWhateverTheirStrides) {
  VxMultiArray doubles({2}, VxMultiArrayDataType::double_);
  const MultiArray shared(doubles);
  // Written after the cell was made, and still seen through it: a cell over doubles is no
  // snapshot.
  doubles.setObject(4, 1);
  EXPECT_EQ(shared[1], 4);

  // With strides 1 and 2, the element at row r and column c lies at r + 2c. Row 0 is read from 0,
  // 2 and 4 as 1, 2, 3, and the element {1, 0} from position 1 as 4. The copy is laid out row by
  // row.
  float byColumn[] = {1, 4, 2, 5, 3, 6};
  const MultiArray copied(VxMultiArray(byColumn, {2, 3}, VxMultiArrayDataType::float32, {1, 2}));
  EXPECT_EQ(copied.description(), "Double 2 x 3 array [1, 2, 3, 4, 5, 6]");
  EXPECT_EQ((copied[{1, 0}]), 4);
}

TEST(MultiArrayCell, OfAShapeHoldsDoublesOfThatShape) {
  struct Case {
    VxMultiArray::Index shape;
    const char* description;
  };
  for (const auto& [shape, description] :
       {Case{{2, 3}, "Double 2 x 3 array [0, 0, 0, 0, 0, 0]"}, {{4, 0}, "Double 4 x 0 array []"}}) {
    const MultiArray cell(shape);
    EXPECT_EQ(cell.vxMultiArray().dataType(), VxMultiArrayDataType::double_) << description;
    EXPECT_EQ(cell.vxMultiArray().shape(), shape) << description;
    EXPECT_EQ(cell.description(), description);
  }
  EXPECT_EQ((MultiArray({2, 3})[{1, 2}]), 0);
  // A length of 0 is a valid shape, a negative one is not, and the error is a `KBError`.
  EXPECT_THROW(MultiArray({2, -1}), KBError);
}

TEST(MultiArrayCell, OutlivesItsColumnAndCannotChangeIt) {
  // The column is a temporary that is gone after this statement, so the cell must keep its numbers
  // alive by itself.
  const VxDataValue outliving = VxUntypedColumn{pairOf(1, 2)}[0];
  EXPECT_EQ(outliving, pairOf(1, 2));

  const VxUntypedColumn column{pairOf(1, 2)};
  // The write goes to the array of a cell that was read out. Reading the column again must still
  // give 1 and 2, so a cell cannot share the column's own storage.
  VxMultiArray(column[0].multiArrayValue()->vxMultiArray()).setObject(9, 0);
  EXPECT_EQ(column[0], pairOf(1, 2));
}

}  // namespace
}  // namespace quenfold::test
