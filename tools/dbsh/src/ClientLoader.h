// ClientLoader: chooses and loads the Oracle client library before the module is initialised,
// with RTLD_GLOBAL so that the module's own search for the client finds it already loaded. An
// explicit file comes first; otherwise the client on the loader's path; otherwise the OCI
// emulator built beside the shell. The emulator tells itself apart by its control interface.
#pragma once

#include <string>

namespace dbsh {

struct LoadedClient {
    void* handle = nullptr; // never closed: the module keeps using it
    std::string path;       // the file that was loaded
    bool isEmulator = false;
    bool explicitChoice = false;

    // One line for the user: which client, from where, and whether it is the emulator.
    std::string describe() const;
};

// explicitPath empty: search. Throws StartupError naming the files tried.
LoadedClient LoadClient(const std::string& explicitPath, const std::string& libraryDirectory);

} // namespace dbsh
