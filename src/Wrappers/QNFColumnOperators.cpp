#include <quenfold/Wrappers/EntryPoints/Operators.h>
#include <quenfold/Wrappers/QNFColumn.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

#define QUENFOLD_FORWARD(symbol, Left, Right, entryPoint)           \
  QNFColumn operator symbol(const Left& left, const Right& right) { \
    return checked<QNFColumn>(entryPoint, left, right);             \
  }

#define QUENFOLD_FOR_COLUMNS(symbol, Word) QUENFOLD_FORWARD(symbol, QNFColumn, QNFColumn, __QNFColumn##Word##Column)

#define QUENFOLD_FOR_COLUMNS_AND_VALUES(symbol, Word)                            \
  QUENFOLD_FOR_COLUMNS(symbol, Word)                                             \
  QUENFOLD_FORWARD(symbol, QNFColumn, QNFFeatureValue, __QNFColumn##Word##Value) \
  QUENFOLD_FORWARD(symbol, QNFFeatureValue, QNFColumn, __QNFValue##Word##Column)

QUENFOLD_FOR_COLUMNS_AND_VALUES(+, Add)
QUENFOLD_FOR_COLUMNS_AND_VALUES(-, Subtract)
QUENFOLD_FOR_COLUMNS_AND_VALUES(*, Multiply)
QUENFOLD_FOR_COLUMNS_AND_VALUES(/, Divide)
QUENFOLD_FOR_COLUMNS_AND_VALUES(<, LessThan)
QUENFOLD_FOR_COLUMNS_AND_VALUES(>, GreaterThan)
QUENFOLD_FOR_COLUMNS_AND_VALUES(<=, LessThanEqual)
QUENFOLD_FOR_COLUMNS_AND_VALUES(>=, GreaterThanEqual)
QUENFOLD_FOR_COLUMNS_AND_VALUES(==, Equal)
QUENFOLD_FOR_COLUMNS_AND_VALUES(!=, NotEqual)
QUENFOLD_FOR_COLUMNS(&&, LogicalAnd)
QUENFOLD_FOR_COLUMNS(||, LogicalOr)

}  // namespace quenfold
