// Failures that tests arm through the control interface: the nth next call of a named OCI
// function (or of any, "*") answers a chosen status instead of doing its work.
#pragma once

namespace ociemu {

struct InjectedFailure {
    int status = 0;
    int oraCode = 0;
};

// Counts this call of function; answers true with the failure when one falls due now.
bool TakeInjectedFailure(const char* function, InjectedFailure& out);

// Arms a failure; false for a name that is neither one of the 22 functions nor "*".
bool ArmFailure(const char* function, unsigned nth, int status, int oraCode);
void ClearFailures();

} // namespace ociemu
