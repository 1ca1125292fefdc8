#include "ColumnDefines.h"

#include <cstddef>

namespace {

// How a NUMBER column's values fit a buffer: integers of at most 9 digits always fit 32 bits,
// of at most 18 digits 64 bits; everything else (a fraction, FLOAT, an unconstrained NUMBER and
// every numeric expression, more digits) is read as the nearest double, so that no value is
// refused by the client or silently cut.
enum class NumberForm { Any, Integer32, Integer64, Inexact };

// Oracle's scale of a column described without one: FLOAT, plain NUMBER and expressions.
constexpr sb1 UnspecifiedScale = -127;

NumberForm FormOfNumber(sb2 precision, sb1 scale) {
    if (scale == UnspecifiedScale || scale > 0 || precision <= 0)
        return NumberForm::Inexact;
    // A negative scale rounds to tens, hundreds, ...: the digits of the value are p - s.
    const int digits = precision - scale;
    if (digits <= 9)
        return NumberForm::Integer32;
    if (digits <= 18)
        return NumberForm::Integer64;
    return NumberForm::Inexact;
}

// A text buffer holds the described bytes and the terminating zero.
constexpr std::uint32_t TextOfDescribedSize = 0;

struct DefineRule {
    ub2 describedType;
    NumberForm form;
    bool lob;
    std::uint16_t bufferType;
    std::uint32_t bufferSize;
};

// CHAR (a CHAR column or a string literal) is read as VARCHAR2 is, blank-padded as the server
// gives it; TIMESTAMP through a DATE buffer, to the second, as the client converts it.
constexpr DefineRule DefineRules[] = {
    {SQLT_CHR, NumberForm::Any, false, SQLT_STR, TextOfDescribedSize},
    {SQLT_AFC, NumberForm::Any, false, SQLT_STR, TextOfDescribedSize},
    {SQLT_NUM, NumberForm::Integer32, false, SQLT_INT, sizeof(std::int32_t)},
    {SQLT_NUM, NumberForm::Integer64, false, SQLT_INT, sizeof(std::int64_t)},
    {SQLT_NUM, NumberForm::Inexact, false, SQLT_FLT, sizeof(double)},
    {SQLT_INT, NumberForm::Any, false, SQLT_INT, sizeof(std::int32_t)},
    {SQLT_FLT, NumberForm::Any, false, SQLT_FLT, sizeof(double)},
    {SQLT_DAT, NumberForm::Any, false, SQLT_ODT, sizeof(OCIDate)},
    {SQLT_TIMESTAMP, NumberForm::Any, false, SQLT_ODT, sizeof(OCIDate)},
    {SQLT_CLOB, NumberForm::Any, true, SQLT_CLOB, 0},
    {SQLT_BLOB, NumberForm::Any, true, SQLT_BLOB, 0},
};

} // namespace

bool DefineDependsOnPrecision(ub2 dataType) {
    return dataType == SQLT_NUM;
}

ColumnDefine DefineForColumn(const DescribedColumn& column) {
    const NumberForm form = DefineDependsOnPrecision(column.dataType)
                                ? FormOfNumber(column.precision, column.scale)
                                : NumberForm::Any;
    for (const DefineRule& rule : DefineRules) {
        if (rule.describedType != column.dataType || rule.form != form)
            continue;
        ColumnDefine define;
        define.supported = true;
        define.lob = rule.lob;
        define.bufferType = rule.bufferType;
        define.bufferSize = rule.bufferSize == TextOfDescribedSize && !rule.lob
                                ? static_cast<std::uint32_t>(column.dataSize) + 1
                                : rule.bufferSize;
        return define;
    }
    return ColumnDefine{};
}
