// The analytics file sink: appends one JSON object per report, flushed with the store.
#include "engine/Analytics.h"

namespace engine {

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& path) {
    file_ = std::fopen(path.c_str(), "a");
    markInitialized();
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::flush() {
    if (file_) std::fflush(file_);
}

void JsonLinesAnalytics::send(const char* event, nlohmann::json fields) {
    if (!file_) return;
    nlohmann::json line = {{"event", event}};
    if (fields.is_object()) line.update(fields);
    const std::string text = line.dump();
    std::fprintf(file_, "%s\n", text.c_str());
}

} // namespace engine
