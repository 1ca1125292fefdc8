// Interrupt: what Ctrl-C does in an interactive session. The signal no longer ends the shell;
// it raises a flag that the line editor (the line is cleared, an unfinished statement
// discarded) and a running fetch (it stops, the rows shown stay) look at, and wakes the line
// editor's wait for a key.
#pragma once

namespace dbsh {

// Installs the SIGINT handler (once).
void CatchInterrupts();
// True while an interrupt is pending; TakeInterrupt also clears it.
bool InterruptPending();
bool TakeInterrupt();
// A descriptor that becomes readable when an interrupt arrives (-1 before CatchInterrupts).
int InterruptWakeDescriptor();
// Empties what the wake descriptor holds.
void DrainInterruptWake();

} // namespace dbsh
