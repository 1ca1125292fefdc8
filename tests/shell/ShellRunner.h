// Runs the dbsh program the way a user does: with arguments, a script on standard input, an
// environment of its own (the user's data folder pointed at a scratch folder) and a working
// folder, and collects its output and exit status.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ShellRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output; // standard output and standard error as they interleaved
    std::string out;    // only when run with separateStreams
    std::string err;
};

struct ShellInvocation {
    std::vector<std::string> arguments;
    std::string input; // standard input (a file, so that the shell sees no terminal)
    std::map<std::string, std::string> environment; // set on top of the test's environment
    std::vector<std::string> unset = {"DBSH_PASSWORD", "DBWRAPPERWRAPPER_TRACE"};
    std::string workingDirectory;
    bool separateStreams = false;
    long fileSizeLimit = 0; // bytes a file written may grow to (RLIMIT_FSIZE); 0: no limit
};

ShellRun RunShell(const ShellInvocation& invocation);

// The built shell and the libraries beside it.
std::string ShellPath();
std::string LibraryDirectory();
std::string EmulatorPath();

// A folder of its own, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);

// Output with the parts that differ between runs replaced: the library folder by <lib>, each
// given folder by its placeholder, elapsed times by <elapsed>.
std::string Normalised(std::string text, const std::map<std::string, std::string>& folders);
