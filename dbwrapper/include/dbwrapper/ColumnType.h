// ColumnType: the database-neutral type of a table column or a bound value. It always travels
// with a 32-bit size whose unit depends on the type (bytes, or characters for CT_WideString).
#pragma once

#include <cstdint>

enum ColumnType : std::int32_t {
    CT_Invalid = 0,      // no usable type
    CT_String = 1,       // text, length in bytes
    CT_WideString = 2,   // text, length in characters
    CT_NarrowString = 3, // text, length in bytes
    CT_Integer = 4,
    CT_String32 = 5, // text column of exactly 32 bytes
    CT_DateTime = 6,
    CT_Double = 7,
    CT_Blob = 8,
    CT_Clob = 9,
};
