#include "CallLog.h"

#include "Environment.h"
#include "FailureInjection.h"

#include "SpinLock.h"
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

namespace ociemu {
namespace {

// The log keeps the most recent calls only, so that a long-running host does not grow without
// end. Calls are kept as their numbers and formatted only when the log is read.
constexpr std::size_t kMaxLines = 50000;

struct Record {
    const char* name;
    int count;
    const char* keys[ApiCall::kMaxArgs];
    long long values[ApiCall::kMaxArgs];
    const char* textKey;
    std::string text;
    sword rc;
};

// A ring that grows to kMaxLines and then overwrites its oldest records (no allocation per call).
struct Log {
    SpinLock mutex;
    std::vector<Record> ring;
    std::size_t first = 0; // index of the oldest record once the ring is full
    std::size_t size = 0;

    Record& Append() {
        if (ring.size() < kMaxLines) {
            ring.emplace_back();
            ++size;
            return ring.back();
        }
        Record& slot = ring[(first + size) % kMaxLines];
        if (size == kMaxLines)
            first = (first + 1) % kMaxLines;
        else
            ++size;
        return slot;
    }
    template <class F> void ForEach(F f) const {
        for (std::size_t k = 0; k < size; ++k)
            f(ring[(first + k) % ring.size()]);
    }
    void Clear() {
        ring.clear();
        first = 0;
        size = 0;
    }
};

Log& TheLog() {
    static Log* log = new Log;
    return *log;
}

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    int n = 0;
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out += '-';
    while (n > 0)
        out += digits[--n];
}

void Format(const Record& r, std::string& line) {
    line = r.name;
    for (int i = 0; i < r.count; ++i) {
        line += ' ';
        line += r.keys[i];
        line += '=';
        AppendNumber(line, r.values[i]);
    }
    if (r.textKey != nullptr) {
        line += ' ';
        line += r.textKey;
        line += '=';
        line += r.text;
    }
    line += " rc=";
    AppendNumber(line, r.rc);
    line += '\n';
}

} // namespace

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
    sink_ = sink;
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

// Called inside the handler of the exception that ended the body.
sword ApiCall::Failed() noexcept {
    rc_ = OCI_ERROR;
    if (sink_ == nullptr)
        return rc_;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        sink_->SetOutOfMemory();
    } catch (...) {
        try {
            std::string what = "unknown exception";
            try {
                throw;
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            sink_->Set(Ora(600, {name_, what}));
        } catch (...) {
            sink_->SetOutOfMemory(); // the error text itself could not be made
        }
    }
    return rc_;
}

ApiCall::~ApiCall() {
    Log& log = TheLog();
    std::lock_guard<SpinLock> lock(log.mutex);
    try {
        Record& r = log.Append();
        r.name = name_;
        r.count = count_;
        std::copy(keys_, keys_ + count_, r.keys);
        std::copy(values_, values_ + count_, r.values);
        r.textKey = textKey_;
        r.text = std::move(text_);
        r.rc = rc_;
    } catch (...) {
        // Without memory for a record the call goes unlogged; the host still gets its answer.
    }
}

std::size_t CopyCallLog(char* buf, std::size_t size) {
    Log& log = TheLog();
    std::lock_guard<SpinLock> lock(log.mutex);
    std::size_t total = 0;
    std::size_t room = buf != nullptr && size > 0 ? size - 1 : 0;
    std::string line;
    log.ForEach([&](const Record& r) {
        Format(r, line);
        if (total < room)
            std::memcpy(buf + total, line.data(), std::min(room - total, line.size()));
        total += line.size();
    });
    if (buf != nullptr && size > 0)
        buf[std::min(total, room)] = '\0';
    return total;
}

void ClearCallLog() {
    Log& log = TheLog();
    std::lock_guard<SpinLock> lock(log.mutex);
    log.Clear();
}

} // namespace ociemu
