// Tracing. A site tests g_traceIsOff (through TraceIsOff), then ShouldTrace_slowpath(level,
// file, line), and only then formats its message, whose arguments fill the numbered
// placeholders "%1" and "%2":
//
//     if (!TraceIsOff() && ShouldTrace_slowpath(0, __FILE__, __LINE__))
//         STraceObj(0, __FILE__, __LINE__, 2)("Prepare: SQL: %1", STraceParameter(sql));
//
// Tracing is off by default. A host turns it on with SetTraceEnabled and may install a sink;
// the default sink writes one line to standard error. The settings are shared by the host and
// every module in the process.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SWCharString.h"

extern "C" QUILLON400_API bool g_traceIsOff;

// The flag as every site reads it: an atomic load with relaxed ordering, as cheap as a plain
// read, so that a host may switch tracing while other threads trace.
inline bool TraceIsOff() {
    return __atomic_load_n(&g_traceIsOff, __ATOMIC_RELAXED);
}

QUILLON400_API bool ShouldTrace_slowpath(int level, const char* file, int line);

// One argument of a trace message, held as text.
class QUILLON400_API STraceParameter {
public:
    STraceParameter(const SWCharString& text) : m_text(text) {} // NOLINT: implicit on purpose
    STraceParameter(const char16_t* text) : m_text(text) {}     // NOLINT
    STraceParameter(const char* utf8);                          // NOLINT
    STraceParameter(int value);                                 // NOLINT
    STraceParameter(long value);                                // NOLINT
    const SWCharString& text() const { return m_text; }

private:
    SWCharString m_text;
};

// Fills "%1" and "%2" of text with the parameters; other text is kept as it is.
QUILLON400_API SWCharString STraceHelper(const SWCharString& text);
QUILLON400_API SWCharString STraceHelper(const SWCharString& text, const STraceParameter& p1);
QUILLON400_API SWCharString STraceHelper(const SWCharString& text, const STraceParameter& p1,
                                         const STraceParameter& p2);

// Writes one trace line to the sink.
class QUILLON400_API STraceObj {
public:
    STraceObj(int level, const char* file, int line, int kind)
        : m_level(level), m_file(file), m_line(line), m_kind(kind) {}
    void operator()(const char* text) const;
    void operator()(const char* text, const STraceParameter& p1) const;
    void operator()(const char* text, const STraceParameter& p1, const STraceParameter& p2) const;
    void operator()(const SWCharString& text) const;
    void operator()(const SWCharString& text, const STraceParameter& p1) const;
    void operator()(const SWCharString& text, const STraceParameter& p1, const STraceParameter& p2) const;

private:
    int m_level;
    const char* m_file;
    int m_line;
    [[maybe_unused]] int m_kind; // the kind of line (2 at every site); the sink is not told it
};

// message is the filled text in UTF-8.
using STraceSink = void (*)(int level, const char* file, int line, const char* message, void* context);

QUILLON400_API void SetTraceEnabled(bool on);
// A null sink restores the default (one line to standard error).
QUILLON400_API void SetTraceSink(STraceSink sink, void* context);

#define Q_TRACE(level, ...)                                                                                  \
    do {                                                                                                     \
        if (!TraceIsOff() && ShouldTrace_slowpath((level), __FILE__, __LINE__))                              \
            STraceObj((level), __FILE__, __LINE__, 2)(__VA_ARGS__);                                          \
    } while (0)
