// The analytics file sink: appends one JSON object per report, flushed with the store; the
// recording sink keeps the reports for tests.
#include "engine/Analytics.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const ReportValue& value) {
    if (value.isNumber()) return out << std::get<int>(value.value());
    if (value.isText()) return out << '"' << std::get<std::string>(value.value()) << '"';
    return out << "(none)";
}

bool Report::contains(const std::string& key) const {
    for (const ReportField& f : fields)
        if (f.key == key) return true;
    return false;
}

const ReportValue& Report::operator[](const std::string& key) const {
    static const ReportValue none;
    // A field given twice counts as its last value, as it would in the written line.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->key == key) return it->value;
    return none;
}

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

void JsonLinesAnalytics::send(const char* event, ReportFields fields) {
    if (!file_) return;
    nlohmann::json line = {{"event", event}};
    for (ReportField& f : fields) {
        if (f.value.isNumber())
            line[f.key] = std::get<int>(f.value.value());
        else if (f.value.isText())
            line[f.key] = std::get<std::string>(f.value.value());
    }
    const std::string text = line.dump();
    std::fprintf(file_, "%s\n", text.c_str());
}

std::vector<Report> RecordingAnalytics::ofKind(const std::string& event) const {
    std::vector<Report> out;
    for (const Report& r : reports)
        if (r.event == event) out.push_back(r);
    return out;
}

void RecordingAnalytics::send(const char* event, ReportFields fields) {
    reports.push_back({event, std::move(fields)});
}

} // namespace engine
