// A replacement of the global allocator for a test executable: counts the allocations made
// through operator new (by the test, the module and the client library alike, since the
// executable's operator new is the one every library in the process binds to) and makes them
// fail on demand, as memory that runs out would. Link FailingAllocator.cpp into the executable
// and export its operator new and delete (see FailingAllocator.cmake).
#pragma once

#include <cstddef>

namespace failing_allocator {

// Allocation nth from now (1 = the very next) fails, and so does every later one when
// andAfter is true, until Stop.
void FailAt(std::size_t nth, bool andAfter);
void Stop();
// Allocations made since the last FailAt, Stop or ResetCount.
std::size_t Count();
void ResetCount();

// Fails every allocation while it lives.
class NoMemory {
public:
    NoMemory() { FailAt(1, true); }
    ~NoMemory() { Stop(); }
    NoMemory(const NoMemory&) = delete;
    NoMemory& operator=(const NoMemory&) = delete;
};

} // namespace failing_allocator
