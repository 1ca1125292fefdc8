#include "Credentials.h"

#include "Paths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <termios.h>
#include <unistd.h>

namespace dbsh {

namespace {

// The terminal settings to put back if a signal ends the program while echo is off.
struct termios g_savedTerminal;
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void restoreTerminalAndDie(int signal) {
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            throw StartupError("cannot read the terminal settings to ask for the password");
        m_oldInt = std::signal(SIGINT, restoreTerminalAndDie);
        m_oldTerm = std::signal(SIGTERM, restoreTerminalAndDie);
        struct termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        g_echoOff = 1;
        // TCSANOW, not TCSAFLUSH: what the user typed ahead is the password and must not be lost.
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    ~EchoOff() {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_savedTerminal);
        g_echoOff = 0;
        std::signal(SIGINT, m_oldInt);
        std::signal(SIGTERM, m_oldTerm);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    void (*m_oldInt)(int);
    void (*m_oldTerm)(int);
};

} // namespace

std::string ReadPasswordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw StartupError("cannot read the password file " + path);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string PromptPassword(const std::string& prompt) {
    if (!isatty(STDIN_FILENO))
        throw StartupError("standard input is not a terminal: cannot ask for the password");
    std::string password;
    {
        EchoOff quiet; // before the prompt: nothing typed after it may be echoed
        std::fprintf(stderr, "%s", prompt.c_str());
        std::fflush(stderr);
        // Byte by byte from the descriptor: nothing of the password stays in a stdio buffer.
        char c;
        bool ended = false;
        for (;;) {
            ssize_t n = read(STDIN_FILENO, &c, 1);
            if (n <= 0)
                break;
            if (c == '\n' || c == '\r') {
                ended = true;
                break;
            }
            password.push_back(c);
        }
        if (!ended && password.empty())
            throw StartupError("no password given");
    }
    return password;
}

std::string ObtainPassword(const std::string& passwordFile, const std::string& user) {
    if (!passwordFile.empty())
        return ReadPasswordFile(passwordFile);
    if (const char* fromEnvironment = std::getenv(kPasswordVariable))
        return fromEnvironment;
    if (isatty(STDIN_FILENO))
        return PromptPassword("Password for " + user + ": ");
    throw StartupError(std::string("no password for ") + user + ": give --password-file FILE or set " +
                       kPasswordVariable + " (standard input is not a terminal to ask on)");
}

} // namespace dbsh
