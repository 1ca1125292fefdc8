// The process-wide log of OCI calls that tests read through the control interface, and ApiCall,
// the frame every exported function runs in: it gathers the call's integer arguments, applies a
// failure injected for the function, and writes the call's log line with its result when the
// call returns. Line format: "Name key=value key=value ... rc=N\n".
#pragma once

#include "oci.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace ociemu {

class ErrorSink;
class Handle;
struct OraError;

// The error of a call refused by ApiCall::Misused on this thread for errorHandle; false when
// there is none. Taken once.
bool TakeMisuseError(const void* errorHandle, OraError& error);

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
    // Claims the handles of a connection that the call works on (nulls are skipped) until the
    // call returns. false when another thread is in a call on one of them: the call must then
    // return Misused(), touching none of them.
    bool Enter(std::initializer_list<Handle*> handles);
    // OCI_ERROR for a connection used from two threads at once: the error goes to the calling
    // thread's next OCIErrorGet on errorHandle (the handle itself is busy on the other thread),
    // and the call log line says so.
    sword Misused(const void* errorHandle);
    // Enter, then an injected failure on sink: false when the call ends here, with Result() (OCI_ERROR
    // for a misuse through errorHandle, or the injected status).
    bool Begin(std::initializer_list<Handle*> handles, ErrorSink* sink, const void* errorHandle);
    // Gives up the claim on a handle that the call is about to free.
    void Release(Handle* handle);

    // Where an exception thrown before Injected is recorded.
    void Report(ErrorSink* sink) { sink_ = sink; }

    static constexpr int kMaxArgs = 8;

private:
    sword Failed() noexcept;

    const char* name_;
    ErrorSink* sink_ = nullptr;
    Handle* entered_[4] = {};
    int enteredCount_ = 0;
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
