// Paths: where the shell finds what it loads and where it keeps the user's files. Libraries live
// in the lib/ folder beside the bin/ folder of the program; the user's files in the data folder
// ($XDG_DATA_HOME/dbsh, by default ~/.local/share/dbsh).
#pragma once

#include <stdexcept>
#include <string>

namespace dbsh {

// A failure before the shell can take input: it ends the program with a message.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ExecutableDirectory();
// <folder of the program>/../lib, normalised.
std::string LibraryDirectory();
// Where the shell finds one of the libraries it loads: in the folder of its own that an installed
// tree gives it (<lib>/dbwrapper/ for the module, <lib>/ociemu/ for the emulator), else in <lib>/
// itself, as in the build tree.
std::string ModuleFile(const std::string& libraryDirectory);
std::string EmulatorFile(const std::string& libraryDirectory);
// The shell's data folder; created (mode 0700) when it does not exist. Throws StartupError.
std::string DataDirectory();

} // namespace dbsh
