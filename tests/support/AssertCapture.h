// Captures the assertion reports of the support library (shared with the module) while it lives,
// so that tests can check the condition and message texts.
#pragma once

#include <string>
#include <vector>

struct AssertReport {
    std::string file;
    int line = 0;
    std::string condition;
    std::string message; // empty when the site gave none
    bool hasMessage = false;
};

class AssertCapture {
public:
    AssertCapture();
    ~AssertCapture();
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    const std::vector<AssertReport>& reports() const { return m_reports; }
    void clear() { m_reports.clear(); }
    // True when some report has this condition (and this message, when one is given).
    bool has(const std::string& condition) const;
    bool has(const std::string& condition, const std::string& message) const;
    // All reports, one per line, for failure messages.
    std::string describe() const;

private:
    static void record(const char* file, int line, const char* condition, const char* message, void* context);
    std::vector<AssertReport> m_reports;
};
