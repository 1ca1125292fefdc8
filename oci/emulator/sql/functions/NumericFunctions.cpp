// Oracle's numeric functions. Numbers are SQLite integers where they are whole and fit 64 bits,
// doubles otherwise; text arguments are read as Oracle reads them (ORA-01722).
#include "Families.h"

#include "../OracleText.h"
#include "../SqlErrors.h"
#include "RaisedError.h"
#include "TypeRules.h"

#include <cmath>
#include <limits>

namespace ociemu::sql::functions {
namespace {

// ---- implementations ----

using NumberFunction = double (*)(double);

// The number argument of a call, false when the call is done: NULL given back, or ORA-01722.
bool NumberArgument(sqlite3_context* ctx, sqlite3_value* argument, Number& n) {
    if (IsNull(argument)) {
        sqlite3_result_null(ctx);
        return false;
    }
    return ArgNumber(ctx, argument, n);
}

bool TwoNumberArguments(sqlite3_context* ctx, sqlite3_value** argv, Number& a, Number& b) {
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    return ArgNumber(ctx, argv[0], a) && ArgNumber(ctx, argv[1], b);
}

// f(x) for one number argument; a whole number argument of a rounding function is its own result.
void OneNumber(sqlite3_context* ctx, sqlite3_value* argument, NumberFunction f, bool keepsIntegers) {
    if (IsNull(argument))
        return sqlite3_result_null(ctx);
    Number n;
    if (!ArgNumber(ctx, argument, n))
        return;
    if (n.isInteger && keepsIntegers)
        return ResultNumber(ctx, n);
    ResultDouble(ctx, f(n.AsDouble()));
}

void Ceil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OneNumber(ctx, argv[0], std::ceil, true);
}
void Floor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OneNumber(ctx, argv[0], std::floor, true);
}

void Abs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (!NumberArgument(ctx, argv[0], n))
        return;
    if (n.isInteger && n.integer != std::numeric_limits<long long>::min())
        return sqlite3_result_int64(ctx, n.integer < 0 ? -n.integer : n.integer);
    ResultDouble(ctx, std::fabs(n.AsDouble()));
}

void Sign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (!NumberArgument(ctx, argv[0], n))
        return;
    const double value = n.AsDouble();
    sqlite3_result_int(ctx, value > 0 ? 1 : value < 0 ? -1 : 0);
}

// a / b with Oracle's meaning: exact, NULL with a NULL operand, ORA-01476 for a zero divisor.
void Divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number dividend, divisor;
    if (!TwoNumberArguments(ctx, argv, dividend, divisor))
        return;
    if (divisor.AsDouble() == 0)
        return RaiseOra(ctx, kOraDivisorIsZero);
    if (dividend.isInteger && divisor.isInteger && !(divisor.integer == -1 && dividend.integer < -9.0e18) &&
        dividend.integer % divisor.integer == 0)
        return sqlite3_result_int64(ctx, dividend.integer / divisor.integer);
    sqlite3_result_double(ctx, dividend.AsDouble() / divisor.AsDouble());
}

// MOD(m, n): m itself for n = 0, the sign of m otherwise.
void Mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number m, n;
    if (!TwoNumberArguments(ctx, argv, m, n))
        return;
    if (n.AsDouble() == 0)
        return ResultNumber(ctx, m);
    if (m.isInteger && n.isInteger)
        return sqlite3_result_int64(ctx, n.integer == -1 ? 0 : m.integer % n.integer);
    ResultDouble(ctx, std::fmod(m.AsDouble(), n.AsDouble()));
}

void Power(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number m, n;
    if (!TwoNumberArguments(ctx, argv, m, n))
        return;
    if (m.AsDouble() < 0 && std::floor(n.AsDouble()) != n.AsDouble())
        return RaiseOra(ctx, kOraArgumentOutOfRange, {OracleNumberText(m.AsDouble())});
    ResultDouble(ctx, std::pow(m.AsDouble(), n.AsDouble()));
}

void Sqrt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (!NumberArgument(ctx, argv[0], n))
        return;
    if (n.AsDouble() < 0)
        return RaiseOra(ctx, kOraArgumentOutOfRange, {OracleNumberText(n.AsDouble())});
    ResultDouble(ctx, std::sqrt(n.AsDouble()));
}

// REMAINDER(m, n): m - n * N, N the integer nearest m / n (the even one at a half).
void Remainder(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number m, n;
    if (!TwoNumberArguments(ctx, argv, m, n))
        return;
    if (n.AsDouble() == 0)
        return RaiseOra(ctx, kOraDivisorIsZero);
    if (m.isInteger && n.isInteger) {
        const long long quotient = m.integer / n.integer, rest = m.integer % n.integer;
        const long long twice = rest < 0 ? -2 * rest : 2 * rest;
        const long long divisor = n.integer < 0 ? -n.integer : n.integer;
        long long nearest = quotient;
        if (twice > divisor || (twice == divisor && quotient % 2 != 0))
            nearest += (rest < 0) == (n.integer < 0) ? 1 : -1;
        return sqlite3_result_int64(ctx, m.integer - n.integer * nearest);
    }
    ResultDouble(ctx, std::remainder(m.AsDouble(), n.AsDouble()));
}

void Exp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OneNumber(ctx, argv[0], std::exp, false);
}

// LN(n) for n > 0, LOG(m, n) for m > 0, m != 1, n > 0.
void Ln(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (!NumberArgument(ctx, argv[0], n))
        return;
    if (n.AsDouble() <= 0)
        return RaiseOra(ctx, kOraArgumentOutOfRange, {OracleNumberText(n.AsDouble())});
    ResultDouble(ctx, std::log(n.AsDouble()));
}

void Log(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number base, n;
    if (!TwoNumberArguments(ctx, argv, base, n))
        return;
    if (base.AsDouble() <= 0 || base.AsDouble() == 1)
        return RaiseOra(ctx, kOraArgumentOutOfRange, {OracleNumberText(base.AsDouble())});
    if (n.AsDouble() <= 0)
        return RaiseOra(ctx, kOraArgumentOutOfRange, {OracleNumberText(n.AsDouble())});
    const double value = std::log(n.AsDouble()) / std::log(base.AsDouble());
    const double whole = std::round(value); // exact powers come back whole, as Oracle's decimals do
    ResultDouble(ctx, std::fabs(value - whole) < 1e-12 ? whole : value);
}

void Bitand(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    long long a = 0, b = 0;
    if (!ArgInteger(ctx, argv[0], a) || !ArgInteger(ctx, argv[1], b))
        return;
    sqlite3_result_int64(ctx, a & b);
}

double Scaled(double value, long long places, NumberFunction round) {
    const double factor = std::pow(10.0, static_cast<double>(places));
    return round(value * factor) / factor;
}

// ROUND and TRUNC of a number to `places` digits (halves away from zero), or of a date.
void RoundOrTruncate(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    DateTime date;
    if (ValueDate(argv[0], date))
        return TruncateOrRoundDate(ctx, date, argc > 1 ? argv[1] : nullptr, round);
    Number n;
    long long places = 0;
    if (!ArgNumber(ctx, argv[0], n) || (argc > 1 && !ArgInteger(ctx, argv[1], places)))
        return;
    if (n.isInteger && places >= 0)
        return ResultNumber(ctx, n);
    ResultDouble(ctx, Scaled(n.AsDouble(), places,
                             round ? static_cast<NumberFunction>(std::round)
                                   : static_cast<NumberFunction>(std::trunc)));
}
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RoundOrTruncate(ctx, argc, argv, true);
}
void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RoundOrTruncate(ctx, argc, argv, false);
}

// ---- describe rules ----

// Each argument must convert to a NUMBER.
bool NumbersGiveNumber(const Arguments& arguments, OracleColumnType& result, SqlError& error) {
    for (const ArgumentType& argument : arguments)
        if (!CheckParameter(argument, Parameter::Number, error))
            return false;
    result = NumberType();
    return true;
}

// ROUND and TRUNC: a DATE for a date (with a text unit), a NUMBER otherwise.
bool RoundType(const Arguments& arguments, OracleColumnType& result, SqlError& error) {
    const ArgumentType& first = arguments.at(0);
    if (!first.isNull && first.type.kind == Kind::Date) {
        if (arguments.size() > 1 && !CheckParameter(arguments[1], Parameter::Text, error))
            return false;
        result = DateType();
        return true;
    }
    return NumbersGiveNumber(arguments, result, error);
}

} // namespace

void AddNumericFunctions(Entries& entries) {
    using P = Parameter;
    entries.insert(entries.end(), {
                                      {"ABS", 1, 1, "ABS", NumbersGiveNumber, {P::Number}},
                                      {"CEIL", 1, 1, "CEIL", NumbersGiveNumber, {P::Number}},
                                      {"FLOOR", 1, 1, "FLOOR", NumbersGiveNumber, {P::Number}},
                                      {"MOD", 2, 2, "MOD", NumbersGiveNumber, {P::Number}},
                                      {"POWER", 2, 2, "POWER", NumbersGiveNumber, {P::Number}},
                                      {"SIGN", 1, 1, "SIGN", NumbersGiveNumber, {P::Number}},
                                      {"SQRT", 1, 1, "SQRT", NumbersGiveNumber, {P::Number}},
                                      {"REMAINDER", 2, 2, "REMAINDER", NumbersGiveNumber, {P::Number}},
                                      {"EXP", 1, 1, "EXP", NumbersGiveNumber, {P::Number}},
                                      {"LN", 1, 1, "LN", NumbersGiveNumber, {P::Number}},
                                      {"LOG", 2, 2, "LOG", NumbersGiveNumber, {P::Number}},
                                      {"BITAND", 2, 2, "BITAND", NumbersGiveNumber, {P::Number}},
                                      {"ROUND", 1, 2, "ROUND", RoundType, {P::Any}},
                                      {"TRUNC", 1, 2, "TRUNC", RoundType, {P::Any}},
                                  });
}

void RegisterNumericFunctions(Registrar& registrar) {
    registrar.Add("ABS", 1, 1, Abs);
    registrar.Add("CEIL", 1, 1, Ceil);
    registrar.Add("FLOOR", 1, 1, Floor);
    registrar.Add("MOD", 2, 2, Mod);
    registrar.Add("POWER", 2, 2, Power);
    registrar.Add("SIGN", 1, 1, Sign);
    registrar.Add("SQRT", 1, 1, Sqrt);
    registrar.Add("REMAINDER", 2, 2, Remainder);
    registrar.Add("EXP", 1, 1, Exp);
    registrar.Add("LN", 1, 1, Ln);
    registrar.Add("LOG", 2, 2, Log);
    registrar.Add("BITAND", 2, 2, Bitand);
    registrar.Add("ROUND", 1, 2, Round);
    registrar.Add("TRUNC", 1, 2, Trunc);
    registrar.Add(helpers::kDivide.data(), 2, 2, Divide);
}

} // namespace ociemu::sql::functions
