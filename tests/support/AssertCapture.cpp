#include "AssertCapture.h"

#include "Quillon400/Assert.h"

AssertCapture::AssertCapture() {
    SetAssertHandler(&AssertCapture::record, this);
}

AssertCapture::~AssertCapture() {
    SetAssertHandler(nullptr, nullptr);
}

void AssertCapture::record(const char* file, int line, const char* condition, const char* message,
                           void* context) {
    AssertReport report;
    report.file = file ? file : "";
    report.line = line;
    report.condition = condition ? condition : "";
    report.hasMessage = message != nullptr;
    report.message = message ? message : "";
    static_cast<AssertCapture*>(context)->m_reports.push_back(report);
}

bool AssertCapture::has(const std::string& condition) const {
    for (const AssertReport& r : m_reports)
        if (r.condition == condition)
            return true;
    return false;
}

bool AssertCapture::has(const std::string& condition, const std::string& message) const {
    for (const AssertReport& r : m_reports)
        if (r.condition == condition && r.message == message)
            return true;
    return false;
}

std::string AssertCapture::describe() const {
    std::string text;
    for (const AssertReport& r : m_reports)
        text +=
            "  assert(" + r.condition + (r.hasMessage ? ", \"" + r.message + "\"" : std::string()) + ")\n";
    return text.empty() ? "  (no assertion reports)\n" : text;
}
