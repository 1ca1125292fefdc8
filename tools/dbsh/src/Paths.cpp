#include "Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace dbsh {

namespace fs = std::filesystem;

std::string ExecutableDirectory() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw StartupError("cannot tell where the program is (/proc/self/exe): " + error.message());
    return self.parent_path().string();
}

std::string LibraryDirectory() {
    return (fs::path(ExecutableDirectory()) / ".." / "lib").lexically_normal().string();
}

namespace {

std::string InFolderOfItsOwn(const std::string& libraryDirectory, const char* folder, const char* file) {
    const fs::path installed = fs::path(libraryDirectory) / folder / file;
    std::error_code error;
    if (fs::exists(installed, error))
        return installed.string();
    return (fs::path(libraryDirectory) / file).string();
}

} // namespace

std::string ModuleFile(const std::string& libraryDirectory) {
    return InFolderOfItsOwn(libraryDirectory, DBSH_MODULE_FOLDER, "libdbwrapper_oracle.so");
}

std::string EmulatorFile(const std::string& libraryDirectory) {
    return InFolderOfItsOwn(libraryDirectory, DBSH_EMULATOR_FOLDER, "libclntsh.so");
}

std::string DataDirectory() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            throw StartupError("neither XDG_DATA_HOME nor HOME is set: no folder for the demo database");
        base = fs::path(home) / ".local" / "share";
    }
    fs::path folder = base / "dbsh";
    std::error_code error;
    fs::create_directories(base, error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw StartupError("cannot create " + folder.string() + ": " + std::strerror(errno));
    if (!fs::is_directory(folder, error))
        throw StartupError(folder.string() + " is not a folder");
    return folder.string();
}

} // namespace dbsh
