// Helpers of the wrapping-library tests: a strict checker for the trace's JSON lines, a reader of
// the lines a test added to the trace file, and fakes of the three interfaces that journal every
// call they receive, so that a proxy's forwarding can be seen argument by argument.
#pragma once

#include "ModuleFixtures.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"
#include "dbwrapper/CStatement.h"
#include "dbwrapper/Exports.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace wrapper_testing {

// ---------------------------------------------------------------------------------------------
// The JSON checker: one flat object per line, members of string, number, boolean or null.
// It refuses what a JSON parser must refuse (raw control characters, bad escapes, lone
// surrogates, ill-formed UTF-8, trailing text) and decodes strings to UTF-8.

struct JsonValue {
    // Both true and false are stored as Boolean, with the literal itself in boolean below. Null is
    // the starting kind, so a value that fails to parse before its kind is set still reads as
    // Null.
    enum Kind { String, Number, Boolean, Null } kind = Null;
    std::string text; // String: decoded UTF-8; Number: as written
    // Meaningful when kind is Boolean; for the other kinds it stays false.
    bool boolean = false;
};

// A one-pass reader with a single cursor, m_i, shared by its methods. Each reader either consumes
// its piece and answers true, or answers false, and a false goes straight up to parse(), which
// stops there. Nothing backtracks after a failure, so an instance serves one line and one call of
// parse(). Arrays and nested objects are refused because value() has no branch for them and
// number() rejects their first character.
class JsonChecker {
public:
    // Keeps a reference to the line, not a copy: the string must outlive the checker.
    explicit JsonChecker(const std::string& line) : m_s(line) {}

    // Adds to fields without clearing it first, and on failure leaves the members read so far in
    // place. On failure, why names the problem and the cursor's offset; on success it is
    // untouched. For {"a":1,"a":2} the second member is read completely before the clash is seen,
    // which gives: member "a" twice at offset 12.
    bool parse(std::map<std::string, JsonValue>& fields, std::string& why) {
        skipBlanks();
        if (!take('{'))
            return fail(why, "no opening brace");
        skipBlanks();
        // The empty object needs its own exit, because the loop below insists on a member name at
        // the start of each round. The same insistence refuses a trailing comma, as in {"a":1,}.
        if (take('}'))
            return atEnd(why);
        for (;;) {
            std::string key;
            JsonValue value;
            skipBlanks();
            if (!string(key))
                return fail(why, "bad member name");
            skipBlanks();
            if (!take(':'))
                return fail(why, "no colon after \"" + key + "\"");
            skipBlanks();
            // The local variable hides the method of the same name, hence this->.
            if (!this->value(value))
                return fail(why, "bad value of \"" + key + "\"");
            // emplace leaves an existing key alone and reports false, which is how a duplicate
            // name is detected.
            if (!fields.emplace(key, value).second)
                return fail(why, "member \"" + key + "\" twice");
            skipBlanks();
            if (take('}'))
                return atEnd(why);
            if (!take(','))
                return fail(why, "no comma or closing brace");
        }
    }

private:
    // Answers false so that callers can return it directly. The detail from note() starts with its
    // own space and is empty when no lower reader left one: {"a":"\x"} gives: bad value of "a" at
    // offset 8 (bad escape).
    bool fail(std::string& why, const std::string& what) {
        why = what + " at offset " + std::to_string(m_i) + m_error;
        return false;
    }
    // Success requires that only blanks follow the closing brace, so two objects on one line are
    // refused.
    bool atEnd(std::string& why) {
        skipBlanks();
        return m_i == m_s.size() || fail(why, "text after the object");
    }
    // These four characters are the whole of JSON's white space; other blanks, such as a form
    // feed, are left to be refused by the next reader.
    void skipBlanks() {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\r' || m_s[m_i] == '\n'))
            ++m_i;
    }
    // Moves the cursor only on a match, so callers can try one character after another from the
    // same place.
    bool take(char c) {
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Answers 0 past the end, which lets the readers look ahead without a bounds check of their
    // own. The cast matters where char is signed: bytes from 0x80 up would otherwise compare as
    // negative numbers.
    unsigned char at(std::size_t i) const { return i < m_s.size() ? static_cast<unsigned char>(m_s[i]) : 0; }

    // Chooses by what stands at the cursor: a quote means a string, then the three literals are
    // tried, and whatever remains must be a number.
    bool value(JsonValue& v) {
        if (at(m_i) == '"') {
            v.kind = JsonValue::String;
            return string(v.text);
        }
        for (const char* word : {"true", "false", "null"}) {
            // compare() cuts the range at the end of the line, so a short tail such as "tru" just
            // does not match. Text glued to a literal, as in truex, passes here and is refused by
            // parse(), which then finds neither a comma nor a closing brace.
            if (m_s.compare(m_i, std::char_traits<char>::length(word), word) == 0) {
                m_i += std::char_traits<char>::length(word);
                v.kind = word[0] == 'n' ? JsonValue::Null : JsonValue::Boolean;
                v.boolean = word[0] == 't';
                return true;
            }
        }
        v.kind = JsonValue::Number;
        return number(v.text);
    }

    // Consumes a run of digits and answers whether there was at least one, which the integer,
    // fraction and exponent parts each need.
    bool digits() {
        std::size_t start = m_i;
        while (at(m_i) >= '0' && at(m_i) <= '9')
            ++m_i;
        return m_i > start;
    }
    // Follows the JSON grammar rather than a library conversion, which would accept more. -12.5e+3
    // passes and is kept as written; 01, 1. and .5 are refused.
    bool number(std::string& text) {
        std::size_t start = m_i;
        take('-');
        if (take('0')) {
            if (at(m_i) >= '0' && at(m_i) <= '9')
                return false; // no leading zeros
        } else if (!digits()) {
            return false;
        }
        // The fraction is optional, but once the point is taken at least one digit must follow.
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            // At most one sign: the minus is tried only when no plus was taken, so 1e+-3 fails at
            // the digits.
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        text = m_s.substr(start, m_i - start);
        return true;
    }

    // Encodes one code point in one to four bytes, chosen by its size. 0x20AC falls in the
    // three-byte range and becomes E2 82 AC. It does no checking: escape() must have joined
    // surrogate pairs and refused lone halves beforehand.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // Reads exactly four hex digits in either case, most significant first: 20ac gives 0x20AC. At
    // the end of the line at() yields 0, which is no hex digit, so a short escape fails.
    bool hex4(std::uint32_t& unit) {
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = at(m_i++);
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= c - '0';
            else if (c >= 'a' && c <= 'f')
                unit |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                unit |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }
    // Called with the cursor just behind the backslash. Appends the decoded character to out, or
    // leaves a note and answers false.
    bool escape(std::string& out) {
        unsigned char c = at(m_i++);
        static const std::map<char, char> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                    {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
        // The one-letter escapes are settled by the table; what is not in it must be u with four
        // hex digits.
        auto it = simple.find(static_cast<char>(c));
        if (it != simple.end()) {
            out += it->second;
            return true;
        }
        std::uint32_t unit = 0;
        if (c != 'u' || !hex4(unit))
            return note(" (bad escape)");
        // A low half is valid only directly after a high half, and the branch below consumes both
        // together. One that arrives here first therefore has no partner.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return note(" (lone low surrogate)");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            // The second half must follow at once as a complete escape of its own; the conditions
            // run left to right and each consumes its part.
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return note(" (lone high surrogate)");
            // Each half carries ten bits above the base 0x10000. D83D and DE00 give 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, unit);
        return true;
    }
    // One well-formed UTF-8 sequence, copied as it is.
    bool utf8Sequence(std::string& out) {
        unsigned char lead = at(m_i);
        // The lead byte decides the length. 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1
        // could only begin overlong forms, so these yield 0. Bytes above 0xF4 slip into the
        // three-byte case here and are refused by the next test.
        std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4)
            return note(" (bad UTF-8 lead byte)");
        // The mask drops the length marker: for three bytes 0x7F >> 3 is 0x0F, so E2 contributes
        // 2. Each following byte then adds six bits, and E2 82 AC decodes to 0x20AC.
        std::uint32_t cp = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            // Also catches a line that ends inside the sequence, because at() answers 0 there.
            if ((at(m_i + k) & 0xC0) != 0x80)
                return note(" (truncated UTF-8)");
            cp = (cp << 6) | (at(m_i + k) & 0x3F);
        }
        // Indexed by length: the lowest code point that really needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800 and is
        // refused as a surrogate.
        static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return note(" (overlong or surrogate UTF-8)");
        // The cursor and out change only after the checks above have passed, so a bad sequence is
        // reported at its lead byte.
        out.append(m_s, m_i, length);
        m_i += length;
        return true;
    }
    // Reads a quoted string from its opening quote through its closing one and appends the decoded
    // text to out, which callers pass in empty. Serves member names and values alike.
    bool string(std::string& out) {
        if (!take('"'))
            return false;
        for (;;) {
            unsigned char c = at(m_i);
            // Must come before the control character test: at() gives 0 at the end of the line,
            // which would otherwise be reported as a raw control character.
            if (m_i >= m_s.size())
                return note(" (unterminated string)");
            if (c == '"') {
                ++m_i;
                return true;
            }
            if (c < 0x20)
                return note(" (raw control character)");
            if (c == '\\') {
                ++m_i;
                if (!escape(out))
                    return false;
            } else if (c < 0x80) {
                out += char(c);
                ++m_i;
            } else if (!utf8Sequence(out)) {
                return false;
            }
        }
    }
    // Stores the detail that fail() adds to its message, and answers false so that a reader can
    // return it in one statement.
    bool note(const char* what) {
        m_error = what;
        return false;
    }

    const std::string& m_s;
    // Offset of the next unread byte. It can stand beyond the end after a failed escape, because
    // escape() and hex4() advance even when nothing is left.
    std::size_t m_i = 0;
    std::string m_error;
};

// One parsed trace line.
struct TraceLine {
    // The line as it was read, kept for failure messages and for Describe().
    std::string raw;
    std::map<std::string, JsonValue> fields;

    // Asks without recording a failure, unlike the typed getters below, so it suits members that
    // may be absent.
    bool has(const std::string& key) const { return fields.count(key) != 0; }
    // A missing member or one of another kind records a non-fatal failure and answers an empty
    // text, so the test goes on and the message shows the whole line.
    std::string text(const std::string& key) const {
        auto it = fields.find(key);
        if (it == fields.end() || it->second.kind != JsonValue::String) {
            ADD_FAILURE() << "no text member \"" << key << "\" in: " << raw;
            return "";
        }
        return it->second.text;
    }
    // The -1 stands in when the member is missing or no number; the recorded failure tells it from
    // a -1 that was really in the trace.
    long long number(const std::string& key) const {
        auto it = fields.find(key);
        if (it == fields.end() || it->second.kind != JsonValue::Number) {
            ADD_FAILURE() << "no number member \"" << key << "\" in: " << raw;
            return -1;
        }
        return std::stoll(it->second.text);
    }
    bool boolean(const std::string& key) const {
        auto it = fields.find(key);
        if (it == fields.end() || it->second.kind != JsonValue::Boolean) {
            ADD_FAILURE() << "no boolean member \"" << key << "\" in: " << raw;
            return false;
        }
        return it->second.boolean;
    }
    std::string event() const { return text("event"); }
};

// Fills line afresh, so an object can be reused. raw is stored even when the parsing fails, and
// why is written only in that case.
inline bool ParseTraceLine(const std::string& raw, TraceLine& line, std::string& why) {
    line.raw = raw;
    line.fields.clear();
    return JsonChecker(raw).parse(line.fields, why);
}

// Every line of text parsed; a line that is not valid JSON fails the test.
inline std::vector<TraceLine> ParseTraceLines(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream in(text);
    std::string raw;
    // getline() drops the line end and also delivers a last line that has none. An empty line in
    // the middle is passed on and fails for want of an opening brace.
    while (std::getline(in, raw)) {
        TraceLine line;
        std::string why;
        if (ParseTraceLine(raw, line, why))
            lines.push_back(line);
        else
            ADD_FAILURE() << "not a JSON object line (" << why << "): " << raw;
    }
    // Checked separately because the loop above cannot see it: a last line cut off before its line
    // end may still be a complete object.
    if (!text.empty() && text.back() != '\n')
        ADD_FAILURE() << "the trace does not end with a line end";
    return lines;
}

// The lines of one event, in order.
inline std::vector<TraceLine> Events(const std::vector<TraceLine>& lines, const std::string& event) {
    // has() goes first because at() throws for a missing key; lines without an event are passed
    // over without a failure.
    std::vector<TraceLine> chosen;
    for (const TraceLine& line : lines)
        if (line.has("event") && line.fields.at("event").text == event)
            chosen.push_back(line);
    return chosen;
}

// Meant for the message of a failed expectation: the raw lines, indented, or a remark that there
// are none.
inline std::string Describe(const std::vector<TraceLine>& lines) {
    std::string text;
    for (const TraceLine& line : lines)
        text += "  " + line.raw + "\n";
    return text.empty() ? "  (no trace lines)\n" : text;
}

// ---------------------------------------------------------------------------------------------
// The most derived type of the family that a host's handlers see.
struct Caught {
    // Stays like this when the call returns normally, so a test can also assert that nothing was
    // thrown.
    std::string type = "nothing";
    std::string message;
    // Keeps -1 for a std::exception too, which brings no code along.
    std::int32_t code = -1;
};
// Runs the call and reports which handler took the exception. Exceptions outside both
// CDatabase::Error and std::exception are not caught and reach the caller.
inline Caught CatchFamily(const std::function<void()>& run) {
    Caught caught;
    auto take = [&](const char* type, const CDatabase::Error& e) {
        caught.type = type;
        caught.message = Utf8(e.m_message);
        caught.code = e.m_code;
    };
    // Handlers are tried from top to bottom and the first that fits wins, a base class included.
    // The specific types must therefore stay above CDatabase::Error, or they would all be reported
    // as Error.
    try {
        run();
    } catch (const CDatabase::DeadlockError& e) {
        take("DeadlockError", e);
    } catch (const CDatabase::DuplicateIndexKeyError& e) {
        take("DuplicateIndexKeyError", e);
    } catch (const CDatabase::DatabaseDriverError& e) {
        take("DatabaseDriverError", e);
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        take("BadDatabaseConnectionError", e);
    } catch (const CDatabase::Error& e) {
        take("Error", e);
    } catch (const std::exception& e) {
        caught.type = "std::exception";
        caught.message = e.what();
    }
    return caught;
}

// Runs a test's body and turns an error of the family that escapes it into a failure that shows
// its code and message (the test framework would only say "unknown exception").
inline void FailOnDatabaseError(const std::function<void()>& body) {
    // Only this family is handled; other exceptions pass through to the test framework. The body
    // stops at the throw, so its remaining checks do not run.
    try {
        body();
    } catch (const CDatabase::Error& e) {
        ADD_FAILURE() << "CDatabase::Error escaped, code " << e.m_code << ": " << Utf8(e.m_message);
    }
}

// ---------------------------------------------------------------------------------------------
// The trace file of a test process: chosen before the wrapping library reads its setting, and
// read back from a mark, so that each test sees only the lines it caused.

class TraceFile {
public:
    // Removes what an earlier run may have left under the same name, so the first mark starts from
    // an empty trace. The file itself is not created here.
    explicit TraceFile(std::string path) : m_path(std::move(path)) { std::remove(m_path.c_str()); }
    ~TraceFile() { std::remove(m_path.c_str()); }
    // Not copyable, because the destructor of either copy would delete the file that the other
    // still uses.
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    const std::string& path() const { return m_path; }
    // Reads the file anew at each call, so lines added meanwhile are seen. A file that does not
    // exist yet gives an empty text.
    std::string contents() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A byte offset, taken before the action under test and handed to linesSince() afterwards.
    std::size_t mark() const { return contents().size(); }
    // The mark must come from this file and the file must not have shrunk since, as substr()
    // throws for a start beyond the end. A mark in the middle of a line would make the rest of
    // that line fail to parse.
    std::vector<TraceLine> linesSince(std::size_t mark) const {
        return ParseTraceLines(contents().substr(mark));
    }

private:
    std::string m_path;
};

// The wrapping library's two functions, looked up in the file built beside the tests.
struct WrapperFunctions {
    // Null until the library is loaded and the symbol found; runSession tests both pointers before
    // it uses them.
    WrapDatabaseFn wrapDatabase = nullptr;
    WrapSQLGeneratorFn wrapGenerator = nullptr;
};

// Loads the library at run time, which lets a caller such as childRun set the environment first.
// The handle is deliberately left open for the life of the process: the returned pointers lead
// into the library's code.
inline WrapperFunctions LoadWrapperLibrary(const char* path) {
    WrapperFunctions functions;
    // RTLD_NOW resolves the library's functions at once, so an unresolved one shows here with
    // dlerror()'s text and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the
    // lookups of libraries loaded later.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return functions;
    }
    // dlsym() finds exported names as plain text, so these must match the library's exports
    // exactly. An absent name leaves the pointer null without recording a failure.
    functions.wrapDatabase = reinterpret_cast<WrapDatabaseFn>(dlsym(library, "CreateDatabase"));
    functions.wrapGenerator = reinterpret_cast<WrapSQLGeneratorFn>(dlsym(library, "CreateSQLGenerator"));
    return functions;
}

// ---------------------------------------------------------------------------------------------
// Fakes. Each call is journaled as "Name(arg,arg,...)"; results are made from the arguments, so
// a wrong overload or a swapped argument shows in both the journal and the result.

struct Journal {
    // The calls in the order received, those that went on to throw included. A database and the
    // statements it creates write to the same journal, so their relative order can be checked.
    std::vector<std::string> calls;
    // The three counters are raised by the fakes' destructors; a test can thus tell a leak (0)
    // from a release (1).
    int databasesDestroyed = 0;
    int statementsDestroyed = 0;
    int generatorsDestroyed = 0;
    // Counted apart from calls, so a test can ask how often the row count was fetched without
    // searching the journal.
    int rowCountCalls = 0;
    // The operation that throws, and what it throws.
    std::string failingOperation;
    // Expected to throw. It stays armed until the test clears it, so each further call of the
    // failing operation throws again; when empty, nothing fails.
    std::function<void()> failure;

    std::string last() const { return calls.empty() ? "(no call)" : calls.back(); }
    // Journals first and throws second, so a failed call is still visible. The comparison uses the
    // bare operation name, not the call text: "Execute" does not hit ExecuteDirect, while
    // overloads that share a name fail together.
    void record(const std::string& operation, const std::string& call) {
        calls.push_back(call);
        if (operation == failingOperation && failure)
            failure();
    }
};

inline std::string Join() {
    return "";
}
// Streams the arguments separated by commas. Booleans appear as 1 or 0, and a double without a
// fraction looks like an integer, which is why the fakes add tags such as "int" and "double".
template <class First, class... Rest> std::string Join(const First& first, const Rest&... rest) {
    std::ostringstream text;
    text << first;
    ((text << ',' << rest), ...);
    return text.str();
}
inline std::string Call(const std::string& name) {
    return name + "()";
}
// Builds the journal's text form: Call("SetNumber", 2, "int", 5, false) gives
// SetNumber(2,int,5,0). Without arguments the plain overload above is chosen.
template <class... Args> std::string Call(const std::string& name, const Args&... args) {
    return name + "(" + Join(args...) + ")";
}
// Turns the interfaces' strings into UTF-8, so that they can be streamed and compared as ordinary
// text.
inline std::string T(const SWCharString& text) {
    return Utf8(text);
}

// Holds a reference to the journal, which must outlive it, because even the destructor writes
// there. Results depend on the column number or are fixed; no SQL is interpreted and set values
// are not kept for reading back.
class FakeStatement final : public CStatement {
public:
    explicit FakeStatement(Journal& journal) : m_j(journal) {}
    ~FakeStatement() override { ++m_j.statementsDestroyed; }

    // Set by FakeDatabase when it creates the statement, and counted down by FetchNext.
    int rowsToServe = 0;

    void Prepare(const SWCharString& sql) override { m_j.record("Prepare", Call("Prepare", T(sql))); }
    void Execute() override { m_j.record("Execute", Call("Execute")); }
    void ExecuteDirect(const SWCharString& sql) override {
        m_j.record("ExecuteDirect", Call("ExecuteDirect", T(sql)));
    }
    void ExecuteDirectAll(const SIArray<SWCharString>& sqls) override {
        std::string all;
        // The texts are joined with a bar, since the comma already separates arguments: A and B
        // give ExecuteDirectAll(A|B).
        for (std::size_t i = 0; i < sqls.GetSize(); ++i)
            all += (i ? "|" : "") + T(sqls[i]);
        m_j.record("ExecuteDirectAll", Call("ExecuteDirectAll", all));
    }
    std::uint32_t DefineColumns() override {
        m_j.record("DefineColumns", Call("DefineColumns"));
        return 4;
    }
    bool FetchNext() override {
        m_j.record("FetchNext", Call("FetchNext"));
        // Compares before it decrements: with 2 rows the answers are true, true, false, and false
        // from then on.
        return rowsToServe-- > 0;
    }
    // The tag "wide" or "ascii" shows which overload was reached. The answer alternates with the
    // column so that both outcomes get through a proxy: column 3 gives w3 and true, column 2 gives
    // w2 and false. The text is filled in either way.
    bool GetString(std::uint16_t column, SWCharString& out) override {
        m_j.record("GetString", Call("GetString", column, "wide"));
        out = Wide("w" + std::to_string(column));
        return column % 2 == 1;
    }
    bool GetString(std::uint16_t column, SAsciiString& out) override {
        m_j.record("GetString", Call("GetString", column, "ascii"));
        out = ("a" + std::to_string(column)).c_str();
        return column % 2 == 1;
    }
    // The two overloads differ in value as well as in tag: column 3 gives 30 here and 3.5 as a
    // double.
    bool GetNumber(std::uint16_t column, std::int32_t& out) override {
        m_j.record("GetNumber", Call("GetNumber", column, "int"));
        out = column * 10;
        return true;
    }
    bool GetNumber(std::uint16_t column, double& out) override {
        m_j.record("GetNumber", Call("GetNumber", column, "double"));
        out = column + 0.5;
        return true;
    }
    bool GetDateTime(std::uint16_t column, SDateTime& out) override {
        m_j.record("GetDateTime", Call("GetDateTime", column));
        // The column goes into the year, so column 3 gives a date in 2003; the other parts are all
        // different, which makes swapped ones show.
        out = SDateTime(2000 + column, 2, 3, 4, 5, 6, 7, STimeZone::TZ_UTC());
        return true;
    }
    bool GetBlob(std::uint16_t column, SSimpleBuffer& out) override {
        m_j.record("GetBlob", Call("GetBlob", column));
        out.setData("\x01\x02", 2);
        // Answers false although data was supplied, so a proxy that makes up its own answer is
        // noticed.
        return false;
    }
    bool GetClob(std::uint16_t column, SWCharString& out) override {
        m_j.record("GetClob", Call("GetClob", column));
        out = Wide("clob" + std::to_string(column));
        return true;
    }
    std::uint32_t GetRowCount() override {
        // Raised before record(), so a call that is made to fail is counted too.
        ++m_j.rowCountCalls;
        m_j.record("GetRowCount", Call("GetRowCount"));
        return 7;
    }
    void PredefineRow(std::uint16_t numCols) override {
        m_j.record("PredefineRow", Call("PredefineRow", numCols));
    }
    void BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) override {
        // The type is journaled as its number.
        m_j.record("BindParameter", Call("BindParameter", position, int(type), size));
    }
    void SetString(std::uint16_t position, const SWCharString& value, bool isNull) override {
        m_j.record("SetString", Call("SetString", position, "wide", T(value), isNull));
    }
    void SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) override {
        // Built with an explicit length, so zero bytes inside the buffer are kept and no
        // terminator is needed.
        std::string bytes(reinterpret_cast<const char*>(value.getData()), value.getNBytes());
        m_j.record("SetString", Call("SetString", position, "bytes", bytes, isNull));
    }
    // The tag is essential here: 5 and 5.0 would both be journaled as 5.
    void SetNumber(std::uint16_t position, std::int32_t value, bool isNull) override {
        m_j.record("SetNumber", Call("SetNumber", position, "int", value, isNull));
    }
    void SetNumber(std::uint16_t position, double value, bool isNull) override {
        m_j.record("SetNumber", Call("SetNumber", position, "double", value, isNull));
    }
    void SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) override {
        // Only the year is journaled, read in UTC so that the text does not depend on the
        // machine's time zone.
        m_j.record("SetDateTime", Call("SetDateTime", position, value.GetYear(STimeZone::TZ_UTC()), isNull));
    }
    void SetBlob(std::uint16_t position, const SSimpleBuffer& data) override {
        // Journals the number of bytes and not their content.
        m_j.record("SetBlob", Call("SetBlob", position, data.getNBytes()));
    }
    void SetClob(std::uint16_t position, const SWCharString& text) override {
        m_j.record("SetClob", Call("SetClob", position, T(text)));
    }
    bool QueryFlag() override {
        m_j.record("QueryFlag", Call("QueryFlag"));
        return true;
    }
    bool QueryDefaultFlag() override {
        m_j.record("QueryDefaultFlag", Call("QueryDefaultFlag"));
        return true;
    }

private:
    Journal& m_j;
};

// Like the statement, it writes to a journal that must outlive it. It keeps no session state:
// Connect is not required before other calls, and GetAutoCommit answers false whatever
// SetAutoCommit was given.
class FakeDatabase final : public CDatabase {
public:
    explicit FakeDatabase(Journal& journal) : m_j(journal) {}
    ~FakeDatabase() override { ++m_j.databasesDestroyed; }

    // Copied into a statement when it is created; a later change affects new statements only.
    int rowsPerStatement = 0;
    bool statementsRunOut = false; // CreateStatement answers an empty reference

    void Connect(std::int32_t reserved, const SWCharString& database, const SWCharString& user,
                 const SWCharString& password, std::int32_t options) override {
        // The password is journaled as received, so its forwarding can be checked like the other
        // arguments.
        m_j.record("Connect", Call("Connect", reserved, T(database), T(user), T(password), options));
    }
    void Disconnect() override { m_j.record("Disconnect", Call("Disconnect")); }
    CStatementRef CreateStatement() override {
        m_j.record("CreateStatement", Call("CreateStatement"));
        // Tested after the call is journaled, so the request shows even when no statement comes
        // back. No FakeStatement exists then, and statementsDestroyed does not grow.
        if (statementsRunOut)
            return CStatementRef();
        auto* statement = new FakeStatement(m_j);
        statement->rowsToServe = rowsPerStatement;
        return CStatementRef(statement);
    }
    void SetAutoCommit(bool on) override { m_j.record("SetAutoCommit", Call("SetAutoCommit", on)); }
    bool GetAutoCommit() override {
        m_j.record("GetAutoCommit", Call("GetAutoCommit"));
        return false;
    }
    void Commit() override { m_j.record("Commit", Call("Commit")); }
    void Rollback() override { m_j.record("Rollback", Call("Rollback")); }
    SWCharString GetSchemaName(std::int32_t reserved) override {
        m_j.record("GetSchemaName", Call("GetSchemaName", reserved));
        return u"SCHEMA";
    }
    void GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) override {
        // The size is taken before the append: it shows whether the caller's own array arrived
        // with its content. An array with one entry is journaled with 1 and returns with two.
        m_j.record("GetTables", Call("GetTables", T(pattern), tables.GetSize()));
        tables.Append(u"T1");
    }
    bool TableExists(const SWCharString& tableName, const SWCharString& columns) override {
        m_j.record("TableExists", Call("TableExists", T(tableName), T(columns)));
        return true;
    }
    // The three limits answer different numbers, so a proxy that mixes them up is found by the
    // result alone.
    std::int32_t GetLimitA() override {
        m_j.record("GetLimitA", Call("GetLimitA"));
        return 11;
    }
    std::int32_t GetLimitB() override {
        m_j.record("GetLimitB", Call("GetLimitB"));
        return 22;
    }
    std::int32_t GetLimitC() override {
        m_j.record("GetLimitC", Call("GetLimitC"));
        return 33;
    }
    void GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                    ColumnMap& columns) override {
        m_j.record("GetColumns", Call("GetColumns", T(tableName), T(columnName)));
        // Sets one entry and leaves others in the caller's map as they are, which shows whether a
        // proxy passes the map itself through.
        columns[SWCharString(u"C")] = ColumnInfo{CT_Integer, 4};
    }
    SWCharString GetUserName() override {
        m_j.record("GetUserName", Call("GetUserName"));
        return u"USER";
    }
    SWCharString GetServerVersion() override {
        m_j.record("GetServerVersion", Call("GetServerVersion"));
        return u"VERSION";
    }
    SWCharString EscapeQuotes(const SWCharString& text, std::int32_t reserved) override {
        m_j.record("EscapeQuotes", Call("EscapeQuotes", T(text), reserved));
        // A fixed text, not an escaped one: the result proves that it came from the wrapped
        // object.
        return u"ESCAPED";
    }
    void GetIndexes(const SWCharString& tableName, const SWCharString& indexName,
                    IndexMap& indexes) override {
        m_j.record("GetIndexes", Call("GetIndexes", T(tableName), T(indexName)));
        indexes[SWCharString(u"I")] = IndexInfo{{u"C"}, true};
    }

private:
    Journal& m_j;
};

// Produces no SQL. Text results repeat the journaled call, so one comparison checks the operation,
// its arguments and their order. The journal must outlive the generator.
class FakeGenerator final : public CSQLGenerator {
public:
    explicit FakeGenerator(Journal& journal) : m_j(journal) {}
    ~FakeGenerator() override { ++m_j.generatorsDestroyed; }

    SWCharString GetSelect(const SWCharString& a, const SWCharString& b, const SWCharString& c,
                           std::int32_t d, const SWCharString& e, const SWCharString& f,
                           const SWCharString& g, bool h, std::uint32_t i) override {
        return answer("GetSelect", Call("GetSelect", T(a), T(b), T(c), d, T(e), T(f), T(g), h, i));
    }
    // Lists appear in brackets, which keeps neighbouring ones apart: GetCase(x,y,[1|2],[a|b],z).
    SWCharString GetCase(const SWCharString& a, const SWCharString& b, const Texts& c, const Texts& d,
                         const SWCharString& e) override {
        return answer("GetCase", Call("GetCase", T(a), T(b), texts(c), texts(d), T(e)));
    }
    SWCharString GetDelete(const SWCharString& a, const SWCharString& b) override {
        return answer("GetDelete", Call("GetDelete", T(a), T(b)));
    }
    SWCharString GetInsert(const SWCharString& a, const SWCharString& b, const Values& c) override {
        return answer("GetInsert", Call("GetInsert", T(a), T(b), values(c)));
    }
    SWCharString GetUpdate(const Texts& a, const SWCharString& b, const Values& c,
                           const SWCharString& d) override {
        return answer("GetUpdate", Call("GetUpdate", texts(a), T(b), values(c), T(d)));
    }
    SWCharString GetParameterizedInsert(const Columns& a, const SWCharString& b) override {
        return answer("GetParameterizedInsert", Call("GetParameterizedInsert", columns(a), T(b)));
    }
    SWCharString GetParameterizedUpdate(const Columns& a, const SWCharString& b, const Columns& c) override {
        return answer("GetParameterizedUpdate", Call("GetParameterizedUpdate", columns(a), T(b), columns(c)));
    }
    SWCharString GetParameterizedUpdate(const Columns& a, const SWCharString& b,
                                        const SQLColumnInfo& c) override {
        // The 1 in the call text marks the overload that takes a single column. The operation name
        // stays the same, so a failure armed for GetParameterizedUpdate hits both overloads.
        return answer("GetParameterizedUpdate", Call("GetParameterizedUpdate1", columns(a), T(b), column(c)));
    }
    SWCharString GetParameterizedDelete(const SWCharString& a, const Columns& b) override {
        return answer("GetParameterizedDelete", Call("GetParameterizedDelete", T(a), columns(b)));
    }
    void GetJoin(std::int32_t a, const SWCharString& b, const SWCharString& c, const SWCharString& d,
                 const SWCharString& e, SWCharString& from, SWCharString& condition) override {
        // from and condition are journaled with what the caller passed in, before the next two
        // lines write to them. That shows whether a proxy hands on the caller's own strings in
        // both directions.
        m_j.record("GetJoin", Call("GetJoin", a, T(b), T(c), T(d), T(e), T(from), T(condition)));
        from << u"+F";
        condition << u"+C";
    }
    SWCharString GetAddColumn(const SWCharString& a, const SQLColumnInfo& b) override {
        return answer("GetAddColumn", Call("GetAddColumn", T(a), column(b)));
    }
    SWCharString GetDropColumn(const SWCharString& a, const SWCharString& b) override {
        return answer("GetDropColumn", Call("GetDropColumn", T(a), T(b)));
    }
    SWCharString GetCreateTable(const SWCharString& a, const Columns& b) override {
        return answer("GetCreateTable", Call("GetCreateTable", T(a), columns(b)));
    }
    SWCharString GetCreateTemporaryTable(const SWCharString& a, const Columns& b) override {
        return answer("GetCreateTemporaryTable", Call("GetCreateTemporaryTable", T(a), columns(b)));
    }
    SWCharString GetDropTable(const SWCharString& a) override {
        return answer("GetDropTable", Call("GetDropTable", T(a)));
    }
    SWCharString GetLockTableForUpdate(const SWCharString& a) override {
        return answer("GetLockTableForUpdate", Call("GetLockTableForUpdate", T(a)));
    }
    SWCharString GetCreateIndex(const SWCharString& a, const SWCharString& b, const SWCharString& c, bool d,
                                std::int32_t e) override {
        // Marked with a 1 like the single-column update above, to tell it from the overload with a
        // list of texts; both still fail under the one name GetCreateIndex.
        return answer("GetCreateIndex", Call("GetCreateIndex1", T(a), T(b), T(c), d, e));
    }
    SWCharString GetCreateIndex(const SWCharString& a, const Texts& b, const SWCharString& c,
                                bool d) override {
        return answer("GetCreateIndex", Call("GetCreateIndex", T(a), texts(b), T(c), d));
    }
    SWCharString GetDropIndex(const SWCharString& a, const SWCharString& b) override {
        return answer("GetDropIndex", Call("GetDropIndex", T(a), T(b)));
    }
    SWCharString GetUnion(bool a) override { return answer("GetUnion", Call("GetUnion", a)); }
    bool GetDialectFlag() override {
        m_j.record("GetDialectFlag", Call("GetDialectFlag"));
        return false;
    }
    SWCharString AdaptExpression(const SWCharString& a) override {
        return answer("AdaptExpression", Call("AdaptExpression", T(a)));
    }
    // Needs no mark, because the argument count already separates the overloads:
    // AdaptExpression(x) against AdaptExpression(x,1,2).
    SWCharString AdaptExpression(const SWCharString& a, std::int32_t b, std::int32_t c) override {
        return answer("AdaptExpression", Call("AdaptExpression", T(a), b, c));
    }
    SWCharString GetColumnTypeName(ColumnType a, std::uint32_t b) override {
        return answer("GetColumnTypeName", Call("GetColumnTypeName", int(a), b));
    }
    SWCharString GetParameterPlaceholder(const SWCharString& a, ColumnType b) override {
        return answer("GetParameterPlaceholder", Call("GetParameterPlaceholder", T(a), int(b)));
    }

private:
    // Journals the call and answers its text, so the result shows which operation ran.
    SWCharString answer(const std::string& operation, const std::string& call) {
        // May throw when a failure is armed, in which case no text is answered. The leading =
        // tells a result from a journal entry: runSession expects =GetDropTable(T).
        m_j.record(operation, call);
        return Wide("=" + call);
    }
    // An empty list gives [], so it differs from an empty text, which leaves nothing between the
    // commas.
    static std::string texts(const Texts& items) {
        std::string all = "[";
        for (std::size_t i = 0; i < items.GetSize(); ++i)
            all += (i ? "|" : "") + T(items[i]);
        return all + "]";
    }
    static std::string column(const SQLColumnInfo& c) {
        // Name, type number and size, with NN added for a column that must not be null: {ID 1 4
        // NN}.
        return "{" + T(c.m_name) + " " + std::to_string(c.m_type) + " " + std::to_string(c.m_size) +
               (c.m_notNull ? " NN" : "") + "}";
    }
    static std::string columns(const Columns& items) {
        std::string all = "[";
        // No separator is needed, as column() puts braces around each item.
        for (std::size_t i = 0; i < items.GetSize(); ++i)
            all += column(items[i]);
        return all + "]";
    }
    static std::string values(const Values& items) {
        std::string all = "[";
        for (std::size_t i = 0; i < items.GetSize(); ++i)
            all += "{" + T(items[i].m_value) + " " + std::to_string(items[i].m_type) +
                   (items[i].m_isNull ? " NULL" : "") + "}";
        return all + "]";
    }

    Journal& m_j;
};

} // namespace wrapper_testing
