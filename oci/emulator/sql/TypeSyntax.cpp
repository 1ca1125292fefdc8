#include "TypeSyntax.h"

namespace ociemu::sql {
namespace {

constexpr int kMaxNumberPrecision = 38;
constexpr int kMinNumberScale = -84;
constexpr int kMaxNumberScale = 127;
constexpr int kMaxFloatPrecision = 126;
constexpr int kMaxFractionalSeconds = 9;

int ReadInteger(const Statement& s, int& i, int end, int errorCode) {
    bool negative = false;
    if (i < end && (s.IsOperatorAt(i, "-") || s.IsOperatorAt(i, "+"))) {
        negative = s.IsOperatorAt(i, "-");
        ++i;
    }
    if (i >= end || s.at(i).kind != TokenKind::Number ||
        s.at(i).text.find_first_not_of("0123456789") != std::string::npos || s.at(i).text.size() > 6)
        Throw(errorCode);
    int value = std::stoi(s.at(i).text);
    ++i;
    return negative ? -value : value;
}

void Expect(const Statement& s, int& i, int end, const char* op, int errorCode) {
    if (i >= end || !s.IsOperatorAt(i, op))
        Throw(errorCode);
    ++i;
}

void ReadCharacterLength(const Statement& s, int& i, int end, OracleColumnType& type) {
    Expect(s, i, end, "(", kOraMissingLeftParen);
    type.length = ReadInteger(s, i, end, kOraInvalidDatatype);
    if (s.IsWordAt(i, "BYTE")) {
        ++i;
    } else if (s.IsWordAt(i, "CHAR")) {
        type.charSemantics = true;
        ++i;
    }
    Expect(s, i, end, ")", kOraMissingRightParen);
    if (type.length <= 0)
        Throw(kOraZeroLength);
    if (type.length > kMaxVarchar2Bytes)
        Throw(kOraLengthTooLong);
}

void ReadNumberArguments(const Statement& s, int& i, int end, OracleColumnType& type) {
    if (!s.IsOperatorAt(i, "("))
        return;
    ++i;
    if (s.IsOperatorAt(i, "*")) {
        ++i;
    } else {
        int precision = ReadInteger(s, i, end, kOraInvalidDatatype);
        if (precision < 1 || precision > kMaxNumberPrecision)
            Throw(kOraNumberPrecision);
        type.precision = precision;
        type.scale = 0;
    }
    if (s.IsOperatorAt(i, ",")) {
        ++i;
        int scale = ReadInteger(s, i, end, kOraInvalidDatatype);
        if (scale < kMinNumberScale || scale > kMaxNumberScale)
            Throw(kOraNumberScale);
        type.scale = scale;
    }
    Expect(s, i, end, ")", kOraMissingRightParen);
}

} // namespace

OracleColumnType ReadOracleType(const Statement& s, int& i, int end) {
    using Kind = OracleColumnType::Kind;
    if (i >= end || s.at(i).kind != TokenKind::Word)
        Throw(kOraInvalidDatatype);
    const std::string name = s.at(i).text;
    ++i;
    OracleColumnType type;
    if (name == "VARCHAR2" || name == "VARCHAR") {
        type.kind = Kind::Varchar2;
        ReadCharacterLength(s, i, end, type);
    } else if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL" || name == "DEC") {
        type.kind = Kind::Number;
        ReadNumberArguments(s, i, end, type);
        if (name != "NUMBER" && !type.scale)
            type.scale = 0; // the ANSI names default to scale 0
    } else if (name == "INTEGER" || name == "INT" || name == "SMALLINT") {
        type.kind = Kind::Number;
        type.scale = 0;
    } else if (name == "FLOAT") {
        type.kind = Kind::Float;
        if (s.IsOperatorAt(i, "(")) {
            ++i;
            int precision = ReadInteger(s, i, end, kOraInvalidDatatype);
            Expect(s, i, end, ")", kOraMissingRightParen);
            if (precision < 1 || precision > kMaxFloatPrecision)
                Throw(kOraFloatPrecision);
            type.precision = precision;
        }
    } else if (name == "REAL") {
        type.kind = Kind::Float;
        type.precision = 63;
    } else if (name == "DOUBLE" && s.IsWordAt(i, "PRECISION")) {
        ++i;
        type.kind = Kind::Float;
    } else if (name == "DATE") {
        type.kind = Kind::Date;
    } else if (name == "BLOB") {
        type.kind = Kind::Blob;
    } else if (name == "CLOB") {
        type.kind = Kind::Clob;
    } else if (name == "TIMESTAMP") {
        type.kind = Kind::Timestamp;
        type.precision = 6;
        if (s.IsOperatorAt(i, "(")) {
            ++i;
            int precision = ReadInteger(s, i, end, kOraInvalidDatatype);
            Expect(s, i, end, ")", kOraMissingRightParen);
            if (precision < 0 || precision > kMaxFractionalSeconds)
                Throw(kOraDatetimePrecision);
            type.precision = precision;
        }
        if (s.IsWordAt(i, "WITH") || s.IsWordAt(i, "LOCAL"))
            Throw(kOraUnimplemented);
    } else {
        Throw(kOraInvalidDatatype);
    }
    return type;
}

} // namespace ociemu::sql
