// AssertionGate: the shell's handler of the assertion reports of the support library (shared
// with the module). Reading a value means trying the getters in turn, and every getter that
// does not fit the column reports an assertion; those reports are expected, so the gate counts
// them and keeps them from the user (they are shown, marked, while tracing is on). Other reports
// are the module's internals too: they are shown, as one line on standard error, only while
// tracing is on; the shell reports the failure they come with in words.
#pragma once

#include <cstddef>
#include <cstdio>

namespace dbsh {

class AssertionGate {
public:
    // Installs the handler (once per process) and answers the gate.
    static AssertionGate& install();
    static AssertionGate& instance() { return install(); }

    void setShowProbes(bool on) { m_showProbes = on; }
    bool showProbes() const { return m_showProbes; }
    void setStream(std::FILE* stream) { m_stream = stream; }

    // Reports seen since the process started.
    std::size_t reportCount() const { return m_reports; }
    // True when one of the reports after the first count reports was the module's refusal of a
    // column's data type.
    bool unsupportedTypeSince(std::size_t count) const { return m_unsupportedAt > count; }

    // While one lives, reports are expected (probing) and not shown.
    class Probe {
    public:
        Probe() : m_gate(instance()), m_start(m_gate.m_reports) { ++m_gate.m_probing; }
        ~Probe() { --m_gate.m_probing; }
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;
        // True when a report arrived since the probe began or since the last reset.
        bool reported() const { return m_gate.m_reports != m_start; }
        void reset() { m_start = m_gate.m_reports; }

    private:
        AssertionGate& m_gate;
        std::size_t m_start;
    };

private:
    AssertionGate() = default;
    static void handle(const char* file, int line, const char* condition, const char* message, void* context);

    std::size_t m_reports = 0;
    std::size_t m_unsupportedAt = 0; // the number of the last such report (1-based), 0 for none
    int m_probing = 0;
    bool m_showProbes = false;
    std::FILE* m_stream = stderr;
};

} // namespace dbsh
