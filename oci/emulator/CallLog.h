// The process-wide log of OCI calls that tests read through the control interface, and ApiCall,
// the frame every exported function runs in: it gathers the call's integer arguments, applies a
// failure injected for the function, and writes the call's log line with its result when the
// call returns. Line format: "Name key=value key=value ... rc=N\n".
#pragma once

#include "oci.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace ociemu {

class ErrorSink;

class ApiCall {
public:
    explicit ApiCall(const char* name) : name_(name) {}
    ~ApiCall();
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;

    ApiCall& Arg(const char* key, long long value);
    ApiCall& Text(const char* key, std::string value);

    // When a failure injected for this function is due: records it (on sink for OCI_ERROR; an
    // OCI_ERROR without a usable sink answers OCI_INVALID_HANDLE), and answers true; Result()
    // then holds the status to return.
    bool Injected(ErrorSink* sink);
    sword Result() const { return rc_; }
    sword Done(sword rc) { return rc_ = rc; }

    // Runs the body of an exported function, so that no exception leaves it for the host: memory
    // that ran out ends the call with OCI_ERROR and ORA-04030, any other exception with ORA-00600
    // naming the function and what failed; either is recorded on the sink handed to Injected (or
    // to Report before it).
    template <class Body> sword Shielded(Body body) noexcept {
        try {
            return body();
        } catch (...) {
            return Failed();
        }
    }
    // Where an exception thrown before Injected is recorded.
    void Report(ErrorSink* sink) { sink_ = sink; }

    static constexpr int kMaxArgs = 8;

private:
    sword Failed() noexcept;

    const char* name_;
    ErrorSink* sink_ = nullptr;
    const char* keys_[kMaxArgs];
    long long values_[kMaxArgs];
    int count_ = 0;
    const char* textKey_ = nullptr;
    std::string text_;
    sword rc_ = OCI_SUCCESS;
};

// The log itself, for the control interface.
std::size_t CopyCallLog(char* buf, std::size_t size);
void ClearCallLog();

} // namespace ociemu
