#include "Interrupt.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace dbsh {

namespace {

volatile std::sig_atomic_t g_pending = 0;
int g_wake[2] = {-1, -1};

extern "C" void onInterrupt(int) {
    g_pending = 1;
    if (g_wake[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(g_wake[1], &byte, 1); // a full pipe already wakes the reader
        (void)ignored;
    }
}

} // namespace

void CatchInterrupts() {
    if (g_wake[0] >= 0)
        return;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wake[0] = g_wake[1] = -1;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Writes to the terminal go on where the signal found them; the waits for a key (poll, which
    // is never restarted) see the wake descriptor, so Ctrl-C is still seen at once.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

bool InterruptPending() {
    return g_pending != 0;
}

bool TakeInterrupt() {
    bool pending = g_pending != 0;
    g_pending = 0;
    if (pending)
        DrainInterruptWake();
    return pending;
}

int InterruptWakeDescriptor() {
    return g_wake[0];
}

void DrainInterruptWake() {
    if (g_wake[0] < 0)
        return;
    char buffer[64];
    while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
    }
}

} // namespace dbsh
