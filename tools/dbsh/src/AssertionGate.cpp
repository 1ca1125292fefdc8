#include "AssertionGate.h"

#include "Quillon400/Assert.h"

#include <cstdio>
#include <cstring>

namespace dbsh {

AssertionGate& AssertionGate::install() {
    static AssertionGate gate;
    static bool installed = false;
    if (!installed) {
        SetAssertEnabled(true); // probing relies on the reports
        SetAssertHandler(&AssertionGate::handle, &gate);
        installed = true;
    }
    return gate;
}

void AssertionGate::handle(const char* file, int line, const char* condition, const char* message,
                           void* context) {
    auto& gate = *static_cast<AssertionGate*>(context);
    ++gate.m_reports;
    bool probing = gate.m_probing > 0;
    if (!probing && message && std::strstr(message, "Unsupported Oracle data type"))
        gate.m_unsupportedAt = gate.m_reports;
    if (!gate.m_showProbes)
        return;
    const char* base = file ? std::strrchr(file, '/') : nullptr;
    std::fflush(stdout);
    std::fprintf(gate.m_stream, "%sassertion: %s%s%s (%s:%d)\n", probing ? "[probe] " : "",
                 condition ? condition : "?", message ? " -- " : "", message ? message : "",
                 base ? base + 1 : (file ? file : "?"), line);
    std::fflush(gate.m_stream);
}

} // namespace dbsh
