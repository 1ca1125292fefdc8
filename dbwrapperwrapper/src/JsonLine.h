// JsonLine: builds one JSON object on one line, field by field (texts, integers, booleans), for
// the trace sink. Texts are escaped as JSON requires (quotes, backslashes, every control
// character) and 16-bit text is written as UTF-8, so that every line parses on its own whatever
// the database sends back.
#pragma once

#include "Quillon400/SWCharString.h"

#include <cstdint>
#include <string>

class JsonLine {
public:
    JsonLine() : m_text("{") {}

    JsonLine& text(const char* name, const SWCharString& value);
    JsonLine& text(const char* name, const char* utf8Value);
    JsonLine& number(const char* name, std::int64_t value);
    JsonLine& boolean(const char* name, bool value);

    // The finished object, without a line end.
    std::string finish() const { return m_text + "}"; }

private:
    void name(const char* fieldName);
    std::string m_text;
};

// Appends text as the contents of a JSON string (without the surrounding quotes).
void AppendJsonEscaped(std::string& out, const SWCharString& text);
void AppendJsonEscaped(std::string& out, const char* utf8);
