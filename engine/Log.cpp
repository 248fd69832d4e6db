// Log sinks: stderr and an append-only log file in the player's data folder.
#include "engine/Log.h"

namespace engine {

// Writes each message as one line tagged with its level, to stderr if asked and to an open file.
const char* Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

StreamLog::~StreamLog() {
    if (file_) std::fclose(file_);
}

bool StreamLog::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    // If the open fails, file_ is left null and later file writes are skipped.
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void StreamLog::write(LogLevel level, std::string_view message) {
    // A string_view need not end in a null, so %.*s gets its length, as an int.
    const int n = static_cast<int>(message.size());
    if (toStderr_) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), n, message.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", levelName(level), n, message.data());
        // Flushed at once, so a crash cannot leave the line in stdio's buffer.
        std::fflush(file_);
    }
}

void StreamLog::record(std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

} // namespace engine
