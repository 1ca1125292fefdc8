#include "Quillon400/Trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

// The flag every site reads before anything else. It mirrors s_traceOn, which is what the
// slow path trusts; it is written and read atomically with relaxed ordering (TraceIsOff), so a
// site may see a change a little late, never a torn value.
bool g_traceIsOff = true; // C linkage and visibility from its declaration

namespace {

std::atomic<bool> s_traceOn{false};

void writeToStandardError(int, const char* file, int line, const char* message, void*) {
    std::fprintf(stderr, "[trace] %s:%d %s\n", file ? file : "?", line, message);
}

// The sink and its context change together. The lock is held while the sink runs, so that a
// sink being replaced is never called after SetTraceSink returns (its context may be gone);
// it is recursive so that a sink may itself trace or replace the sink.
struct SinkSlot {
    std::recursive_mutex lock;
    STraceSink sink = &writeToStandardError;
    void* context = nullptr;
};

SinkSlot& sinkSlot() {
    static SinkSlot slot;
    return slot;
}

void emit(int level, const char* file, int line, const SWCharString& text) {
    const std::string message = text.toUtf8();
    SinkSlot& slot = sinkSlot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.sink(level, file, line, message.c_str(), slot.context);
}

// Appends text with "%1" and "%2" replaced by the given parameters (null when absent); a
// placeholder without its parameter, and every other "%", stays as it is. Parameter texts are
// not scanned again.
SWCharString fill(const SWCharString& text, const STraceParameter* p1, const STraceParameter* p2) {
    const std::u16string& in = text.str();
    SWCharString out;
    std::size_t copiedUpTo = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) {
        if (in[i] != u'%')
            continue;
        const STraceParameter* parameter = in[i + 1] == u'1' ? p1 : in[i + 1] == u'2' ? p2 : nullptr;
        if (parameter == nullptr)
            continue;
        out.append(in.data() + copiedUpTo, i - copiedUpTo);
        out << parameter->text();
        copiedUpTo = i + 2;
        ++i;
    }
    out.append(in.data() + copiedUpTo, in.size() - copiedUpTo);
    return out;
}

SWCharString fromUtf8(const char* text) {
    SWCharString converted;
    converted << text;
    return converted;
}

} // namespace

bool ShouldTrace_slowpath(int level, const char*, int) {
    // Level 0 is the only level the sites use; finer levels are not traced.
    return level <= 0 && s_traceOn.load(std::memory_order_relaxed);
}

void SetTraceEnabled(bool on) {
    s_traceOn.store(on, std::memory_order_relaxed);
    __atomic_store_n(&g_traceIsOff, !on, __ATOMIC_RELAXED);
}

void SetTraceSink(STraceSink sink, void* context) {
    SinkSlot& slot = sinkSlot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.sink = sink ? sink : &writeToStandardError;
    slot.context = sink ? context : nullptr;
}

STraceParameter::STraceParameter(const char* utf8) : m_text(fromUtf8(utf8)) {}

STraceParameter::STraceParameter(int value) {
    m_text << value;
}

STraceParameter::STraceParameter(long value) {
    const std::string digits = std::to_string(value);
    m_text << digits.c_str();
}

SWCharString STraceHelper(const SWCharString& text) {
    return fill(text, nullptr, nullptr);
}

SWCharString STraceHelper(const SWCharString& text, const STraceParameter& p1) {
    return fill(text, &p1, nullptr);
}

SWCharString STraceHelper(const SWCharString& text, const STraceParameter& p1, const STraceParameter& p2) {
    return fill(text, &p1, &p2);
}

void STraceObj::operator()(const char* text) const {
    (*this)(fromUtf8(text));
}

void STraceObj::operator()(const char* text, const STraceParameter& p1) const {
    (*this)(fromUtf8(text), p1);
}

void STraceObj::operator()(const char* text, const STraceParameter& p1, const STraceParameter& p2) const {
    (*this)(fromUtf8(text), p1, p2);
}

void STraceObj::operator()(const SWCharString& text) const {
    emit(m_level, m_file, m_line, STraceHelper(text));
}

void STraceObj::operator()(const SWCharString& text, const STraceParameter& p1) const {
    emit(m_level, m_file, m_line, STraceHelper(text, p1));
}

void STraceObj::operator()(const SWCharString& text, const STraceParameter& p1,
                           const STraceParameter& p2) const {
    emit(m_level, m_file, m_line, STraceHelper(text, p1, p2));
}
