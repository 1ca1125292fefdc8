// The text OCIServerVersion answers: the emulator's own banner naming itself and the SQLite
// version (it never claims to be an Oracle server), or one a test has set.
#pragma once

#include <string>

namespace ociemu {

std::string ServerBanner();
void SetServerBanner(const char* banner); // null restores the emulator's own

} // namespace ociemu
