#include "LineSource.h"

#include "Text.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <editline/readline.h>

namespace dbsh {

bool MayHoldSecret(const std::string& line) {
    std::string upper = Upper(line);
    return upper.find("IDENTIFIED") != std::string::npos || upper.find("PASSWORD") != std::string::npos;
}

namespace {

class Terminal : public LineSource {
public:
    explicit Terminal(std::string historyFile) : m_historyFile(std::move(historyFile)) {
        rl_readline_name = "dbsh";
        using_history();
        stifle_history(1000);
        if (!m_historyFile.empty())
            read_history(m_historyFile.c_str());
    }
    ~Terminal() override {
        if (!m_historyFile.empty())
            write_history(m_historyFile.c_str());
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool next(std::string& line, bool continuation) override {
        char* text = readline(continuation ? "   -> " : "dbsh> ");
        if (!text) {
            std::fputc('\n', stdout); // the end of input leaves the prompt's line
            return false;
        }
        line = text;
        std::free(text);
        if (!Trim(line).empty() && !MayHoldSecret(line))
            add_history(line.c_str());
        return true;
    }
    std::string where(int) const override { return ""; }

private:
    std::string m_historyFile;
};

class Stream : public LineSource {
public:
    Stream(std::FILE* stream, std::string name) : m_stream(stream), m_name(std::move(name)) {}

    bool next(std::string& line, bool) override {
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
        return any;
    }
    std::string where(int line) const override { return m_name + " line " + std::to_string(line); }

private:
    std::FILE* m_stream;
    std::string m_name;
};

class Text : public LineSource {
public:
    Text(const std::string& text, std::string name) : m_input(text), m_name(std::move(name)) {}

    bool next(std::string& line, bool) override { return static_cast<bool>(std::getline(m_input, line)); }
    std::string where(int line) const override { return m_name + " line " + std::to_string(line); }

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
