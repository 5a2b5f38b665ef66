#include <UlmoqCore/Columns.h>

#include <quenfold/Wrappers/EntryPoints/Operators.h>

#define QUENFOLD_FORWARD(name, Left, Right, coreFunction, symbol)          \
  uq_colra* name(const Left* left, const Right* right, uq_error** error) { \
    return coreFunction(left, symbol, right, error);                       \
  }

#define QUENFOLD_FOR_COLUMNS(Word, symbol) \
  QUENFOLD_FORWARD(__QNFColumn##Word##Column, uq_colra, uq_colra, uq_v1_binary_op_ss, symbol)

#define QUENFOLD_FOR_COLUMNS_AND_VALUES(Word, symbol)                                                \
  QUENFOLD_FOR_COLUMNS(Word, symbol)                                                                 \
  QUENFOLD_FORWARD(__QNFColumn##Word##Value, uq_colra, uq_flexible_type, uq_v1_binary_op_sf, symbol) \
  QUENFOLD_FORWARD(__QNFValue##Word##Column, uq_flexible_type, uq_colra, uq_v1_binary_op_fs, symbol)

QUENFOLD_FOR_COLUMNS_AND_VALUES(Add, "+")
QUENFOLD_FOR_COLUMNS_AND_VALUES(Subtract, "-")
QUENFOLD_FOR_COLUMNS_AND_VALUES(Multiply, "*")
QUENFOLD_FOR_COLUMNS_AND_VALUES(Divide, "/")
QUENFOLD_FOR_COLUMNS_AND_VALUES(LessThan, "<")
QUENFOLD_FOR_COLUMNS_AND_VALUES(GreaterThan, ">")
QUENFOLD_FOR_COLUMNS_AND_VALUES(LessThanEqual, "<=")
QUENFOLD_FOR_COLUMNS_AND_VALUES(GreaterThanEqual, ">=")
QUENFOLD_FOR_COLUMNS_AND_VALUES(Equal, "==")
QUENFOLD_FOR_COLUMNS_AND_VALUES(NotEqual, "!=")
QUENFOLD_FOR_COLUMNS(LogicalAnd, "&")
QUENFOLD_FOR_COLUMNS(LogicalOr, "|")
