// The game's diagnostic log: one line per message, to stderr and the log file by default.
// Tests swap in a recording sink to see exactly what was said.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    virtual ~Log() = default;
    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warning(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }
    virtual void write(LogLevel level, std::string_view message) = 0;
    static const char* levelName(LogLevel level);
};

// Writes to stderr and, once a file is opened, appends every line there too.
class StreamLog : public Log {
public:
    explicit StreamLog(bool toStderr = true) : toStderr_(toStderr) {}
    ~StreamLog() override;
    StreamLog(const StreamLog&) = delete;
    StreamLog& operator=(const StreamLog&) = delete;
    bool openFile(const std::string& path);
    void write(LogLevel level, std::string_view message) override;
    // Adds a line the program printed itself to the file, as printed, so the file tells the whole run.
    void record(std::string_view line);

private:
    bool toStderr_;
    std::FILE* file_ = nullptr;
};

// Keeps every line; tests read `lines`.
class RecordingLog : public Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    void write(LogLevel level, std::string_view message) override {
        lines.push_back({level, std::string(message)});
    }
    bool contains(std::string_view needle) const {
        for (const auto& l : lines)
            if (l.text.find(needle) != std::string::npos) return true;
        return false;
    }
};

} // namespace engine
