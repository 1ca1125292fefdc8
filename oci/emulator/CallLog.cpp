#include "CallLog.h"

#include "Environment.h"
#include "FailureInjection.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace ociemu {
namespace {

// The log keeps the most recent lines only, so that a long-running host does not grow without end.
constexpr std::size_t kMaxLines = 100000;

struct Log {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::size_t bytes = 0;
};

Log& TheLog() {
    static Log* log = new Log;
    return *log;
}

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    int n = 0;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out += '-';
    while (n > 0)
        out += digits[--n];
}

}  // namespace

ApiCall& ApiCall::Arg(const char* key, long long value) {
    if (count_ < kMaxArgs) {
        keys_[count_] = key;
        values_[count_] = value;
        ++count_;
    }
    return *this;
}

ApiCall& ApiCall::Text(const char* key, std::string value) {
    textKey_ = key;
    text_ = std::move(value);
    return *this;
}

bool ApiCall::Injected(ErrorSink* sink) {
    InjectedFailure failure;
    if (!TakeInjectedFailure(name_, failure))
        return false;
    if (failure.status == OCI_ERROR) {
        if (sink == nullptr) {
            rc_ = OCI_INVALID_HANDLE;
            return true;
        }
        sink->Set(Ora(failure.oraCode));
    } else if (failure.status == OCI_SUCCESS_WITH_INFO && sink != nullptr && failure.oraCode != 0) {
        sink->Set(Ora(failure.oraCode));
    }
    rc_ = failure.status;
    return true;
}

ApiCall::~ApiCall() {
    std::string line = name_;
    for (int i = 0; i < count_; ++i) {
        line += ' ';
        line += keys_[i];
        line += '=';
        AppendNumber(line, values_[i]);
    }
    if (textKey_ != nullptr) {
        line += ' ';
        line += textKey_;
        line += '=';
        line += text_;
    }
    line += " rc=";
    AppendNumber(line, rc_);
    line += '\n';

    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.bytes += line.size();
    log.lines.push_back(std::move(line));
    while (log.lines.size() > kMaxLines) {
        log.bytes -= log.lines.front().size();
        log.lines.pop_front();
    }
}

std::size_t CopyCallLog(char* buf, std::size_t size) {
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (buf != nullptr && size > 0) {
        std::size_t room = size - 1;
        std::size_t written = 0;
        for (const std::string& line : log.lines) {
            if (written >= room)
                break;
            std::size_t n = std::min(room - written, line.size());
            std::memcpy(buf + written, line.data(), n);
            written += n;
        }
        buf[written] = '\0';
    }
    return log.bytes;
}

void ClearCallLog() {
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.clear();
    log.bytes = 0;
}

}  // namespace ociemu
