// Captures the trace lines of the support library (shared with the module) while it lives: it
// turns tracing on and installs a sink, and restores the default sink and the earlier on/off
// setting when it goes. Tests check the filled message texts.
#pragma once

#include "Quillon400/Trace.h"

#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture() : m_wasOff(TraceIsOff()) {
        SetTraceSink(&TraceCapture::record, this);
        SetTraceEnabled(true);
    }
    ~TraceCapture() {
        SetTraceEnabled(!m_wasOff);
        SetTraceSink(nullptr, nullptr);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

    // True when some line is exactly text.
    bool has(const std::string& text) const {
        for (const std::string& line : m_lines)
            if (line == text)
                return true;
        return false;
    }
    // True when some line contains part.
    bool hasPart(const std::string& part) const {
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // All lines, one per line, for failure messages.
    std::string describe() const {
        std::string text;
        for (const std::string& line : m_lines)
            text += "  trace: " + line + "\n";
        return text.empty() ? "  (no trace lines)\n" : text;
    }

private:
    static void record(int, const char*, int, const char* message, void* context) {
        static_cast<TraceCapture*>(context)->m_lines.push_back(message ? message : "");
    }

    bool m_wasOff;
    std::vector<std::string> m_lines;
};
