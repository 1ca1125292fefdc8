#include "ShellRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string ShellPath() {
    return DBSH_PATH;
}
std::string LibraryDirectory() {
    return fs::path(EMULATOR_PATH).parent_path().string();
}
std::string EmulatorPath() {
    return EMULATOR_PATH;
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dbsh-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

namespace {

void readAll(int outFd, int errFd, std::string& out, std::string& err, pid_t child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<pollfd> fds;
    fds.push_back({outFd, POLLIN, 0});
    if (errFd >= 0)
        fds.push_back({errFd, POLLIN, 0});
    std::size_t open = fds.size();
    char buffer[4096];
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0)
            close(f.fd);
}

} // namespace

ShellRun RunShell(const ShellInvocation& invocation) {
    ScratchFolder inputFolder;
    std::string inputFile = inputFolder.file("stdin");
    WriteWholeFile(inputFile, invocation.input);

    int outPipe[2], errPipe[2] = {-1, -1};
    if (pipe(outPipe) != 0 || (invocation.separateStreams && pipe(errPipe) != 0))
        throw std::runtime_error("pipe failed");

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        int in = open(inputFile.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(invocation.separateStreams ? errPipe[1] : outPipe[1], STDERR_FILENO);
        if (!invocation.workingDirectory.empty() && chdir(invocation.workingDirectory.c_str()) != 0)
            _exit(126);
        if (invocation.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the program
            rlimit limit{static_cast<rlim_t>(invocation.fileSizeLimit),
                         static_cast<rlim_t>(invocation.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const std::string& name : invocation.unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : invocation.environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        std::string program = ShellPath();
        argv.push_back(program.data());
        std::vector<std::string> arguments = invocation.arguments;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    if (errPipe[1] >= 0)
        close(errPipe[1]);

    ShellRun run;
    std::string out, err;
    readAll(outPipe[0], errPipe[0], out, err, child);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (invocation.separateStreams) {
        run.out = out;
        run.err = err;
        run.output = out + err;
    } else {
        run.output = out;
    }
    return run;
}

std::string Normalised(std::string text, const std::map<std::string, std::string>& folders) {
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        if (from.empty())
            return;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    // Longest first, so that a folder inside another is replaced as a whole.
    std::vector<std::pair<std::string, std::string>> ordered(folders.begin(), folders.end());
    ordered.emplace_back(LibraryDirectory(), "<lib>");
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [from, to] : ordered)
        replaceAll(from, to);
    text = std::regex_replace(text, std::regex("Time: [0-9]+\\.[0-9]+ ms"), "Time: <elapsed> ms");
    return text;
}
