// Reading SQLite values as Oracle sees them, and giving results back, for the SQL functions of
// every family: NULL and the empty text (Oracle has no empty strings), the text Oracle converts a
// value to, the number it reads from a value, and DATE values in their stored text form.
#pragma once

#include "../DateFormat.h"

#include <sqlite3.h>

#include <string>

namespace ociemu::sql::functions {

using SqliteFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

bool IsNull(sqlite3_value* v);
bool AnyNull(int argc, sqlite3_value** argv);
bool IsNumeric(sqlite3_value* v); // stored as an SQLite integer or real

// The bytes of a text or blob value.
std::string RawText(sqlite3_value* v);
// The text Oracle converts a value to: numbers in Oracle's form (".5"), NULL as "".
std::string ValueText(sqlite3_value* v);

struct Number {
    bool isInteger = true;
    long long integer = 0;
    double real = 0;
    double AsDouble() const { return isInteger ? static_cast<double>(integer) : real; }
};

// Oracle's reading of text as a number: blanks around it allowed, no hexadecimal, inf or nan.
bool ParseNumberText(std::string_view text, Number& out);
// The number of a value; false when it is text that is not a number, or a blob.
bool ValueNumber(sqlite3_value* v, Number& out);
// The number of an argument, or ORA-01722 raised; an argument's fraction is cut for the
// integer form, as Oracle cuts positions and counts.
bool ArgNumber(sqlite3_context* ctx, sqlite3_value* v, Number& out);
bool ArgInteger(sqlite3_context* ctx, sqlite3_value* v, long long& out);
// The date of a value in the stored form; false for anything else.
bool ValueDate(sqlite3_value* v, DateTime& out);
// The date of an argument: the stored form, text in the session's default format (with its
// error raised), or ORA-00932 raised (a number is no date).
bool ArgDate(sqlite3_context* ctx, sqlite3_value* v, DateTime& out);

// An empty text result is NULL.
void ResultText(sqlite3_context* ctx, const std::string& text);
void ResultNumber(sqlite3_context* ctx, const Number& n);
// A double that is a whole number within 64 bits comes back as an integer.
void ResultDouble(sqlite3_context* ctx, double value);
void ResultDate(sqlite3_context* ctx, const DateTime& date);

} // namespace ociemu::sql::functions
