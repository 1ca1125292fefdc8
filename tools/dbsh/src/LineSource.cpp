#include "LineSource.h"

#include "Completion.h"
#include "Interrupt.h"
#include "SqlTokens.h"
#include "Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <editline/readline.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace dbsh {

bool MayHoldSecret(const std::string& statement) {
    for (const SqlToken& token : TokenizeSql(statement))
        if (token.isWord("IDENTIFIED") || token.isWord("PASSWORD"))
            return true;
    return false;
}

namespace {

// The terminal, opened again without blocking: Ctrl-C empties the terminal's input queue, so a
// key that poll() announced may be gone by the time it is read, and a blocking read would wait
// for the next one.
int g_keys = STDIN_FILENO;

// One byte from the terminal, waiting for it and for Ctrl-C at once; false at the end of input
// or when Ctrl-C came.
bool readByte(unsigned char& byte) {
    while (true) {
        if (InterruptPending())
            return false;
        pollfd fds[2] = {{g_keys, POLLIN, 0}, {InterruptWakeDescriptor(), POLLIN, 0}};
        int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
            DrainInterruptWake();
            continue;
        }
        ssize_t n = ::read(g_keys, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return false;
    }
}

// The line editor's way of reading a key: one character (the editor takes wide characters, so
// the bytes of a UTF-8 sequence are put together here). "End of input" when Ctrl-C came, which
// ends readline() with the flag raised.
int readKey(FILE*) {
    unsigned char first = 0;
    if (!readByte(first))
        return EOF;
    std::size_t length = first < 0x80           ? 1
                         : (first >> 5) == 0x6  ? 2
                         : (first >> 4) == 0xE  ? 3
                         : (first >> 3) == 0x1E ? 4
                                                : 1;
    std::string bytes(1, static_cast<char>(first));
    while (bytes.size() < length) {
        unsigned char next = 0;
        if (!readByte(next))
            return EOF;
        bytes.push_back(static_cast<char>(next));
    }
    std::u32string points = CodePoints(bytes);
    return points.empty() ? EOF : static_cast<int>(points[0]);
}

class Terminal : public LineSource {
public:
    explicit Terminal(std::string historyFile) : m_historyFile(std::move(historyFile)) {
        rl_readline_name = "dbsh";
        rl_catch_signals = 0; // the shell's own SIGINT handler decides
        rl_getc_function = readKey;
        int keys = ::open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (keys >= 0)
            g_keys = m_keys = keys;
        InstallCompletion();
        using_history();
        stifle_history(1000);
        if (!m_historyFile.empty())
            read_history(m_historyFile.c_str());
    }
    ~Terminal() override {
        if (m_keys >= 0) {
            g_keys = STDIN_FILENO;
            ::close(m_keys);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    LineResult next(std::string& line, bool continuation) override {
        if (!m_queued.empty()) { // the further lines of a recalled statement of several lines
            line = m_queued.front();
            m_queued.pop_front();
            return LineResult::Line;
        }
        char* text = readline(continuation ? "   -> " : "dbsh> ");
        if (TakeInterrupt()) {
            std::free(text);
            std::fputs("^C\n", stdout);
            std::fflush(stdout);
            return LineResult::Interrupted;
        }
        if (!text) {
            std::fputc('\n', stdout); // the end of input leaves the prompt's line
            return LineResult::End;
        }
        std::string typed = text;
        std::free(text);
        std::istringstream lines(typed);
        std::string piece;
        bool first = true;
        while (std::getline(lines, piece)) {
            if (first)
                line = piece;
            else
                m_queued.push_back(piece);
            first = false;
        }
        if (first)
            line.clear();
        return LineResult::Line;
    }
    std::string where(int) const override { return ""; }
    std::string name() const override { return "terminal"; }
    bool interactive() const override { return true; }

    void remember(const std::string& typed) override {
        if (Trim(typed).empty() || MayHoldSecret(typed))
            return;
        add_history(typed.c_str());
        if (!m_historyFile.empty())
            write_history(m_historyFile.c_str()); // saved as the session goes
    }

private:
    std::string m_historyFile;
    std::deque<std::string> m_queued;
    int m_keys = -1;
};

class Stream : public LineSource {
public:
    Stream(std::FILE* stream, std::string name) : m_stream(stream), m_name(std::move(name)) {}

    LineResult next(std::string& line, bool) override {
        line.clear();
        int c;
        bool any = false;
        while ((c = std::fgetc(m_stream)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return any ? LineResult::Line : LineResult::End;
    }
    std::string where(int line) const override { return m_name + " line " + std::to_string(line); }
    std::string name() const override { return m_name; }

private:
    std::FILE* m_stream;
    std::string m_name;
};

class Text : public LineSource {
public:
    Text(const std::string& text, std::string name) : m_input(text), m_name(std::move(name)) {}

    LineResult next(std::string& line, bool) override {
        return std::getline(m_input, line) ? LineResult::Line : LineResult::End;
    }
    std::string where(int line) const override { return m_name + " line " + std::to_string(line); }
    std::string name() const override { return m_name; }

private:
    std::istringstream m_input;
    std::string m_name;
};

} // namespace

std::unique_ptr<LineSource> TerminalSource(const std::string& historyFile) {
    return std::make_unique<Terminal>(historyFile);
}
std::unique_ptr<LineSource> StreamSource(std::FILE* stream, const std::string& name) {
    return std::make_unique<Stream>(stream, name);
}
std::unique_ptr<LineSource> TextSource(const std::string& text, const std::string& name) {
    return std::make_unique<Text>(text, name);
}

} // namespace dbsh
