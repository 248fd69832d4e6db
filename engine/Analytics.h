// Gameplay reports: one method per kind of report the game sends. The default sink writes
// one JSON object per line to analytics.jsonl; tests record them.
#pragma once

#include "engine/Event.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Analytics {
public:
    virtual ~Analytics() = default;

    bool isInitialized() const { return initialized_; }
    // Raised once when the reporting backend is ready.
    Event<> onInitialized;
    void markInitialized() {
        if (initialized_) return;
        initialized_ = true;
        if (!onInitialized.empty()) onInitialized.raise();
    }

    void gameplayStart() { send("gameplay_start", {}); }
    void levelStart(int level) { send("level_start", {{"level", level}}); }
    void levelComplete() { send("level_complete", {}); }
    void levelComplete(int level) { send("level_complete", {{"level", level}}); }
    void checkpoint(const std::string& name) { send("checkpoint", {{"name", name}}); }
    void menuOpen(const std::string& menu) { send("menu_open", {{"menu", menu}}); }
    void menuClose(const std::string& menu) { send("menu_close", {{"menu", menu}}); }
    void itemObtained(const std::string& item, const std::string& where, int amount = 1) {
        send("item_obtained", {{"item", item}, {"where", where}, {"amount", amount}});
    }
    void itemUpgraded(const std::string& item, const std::string& where, int level) {
        send("item_upgraded", {{"item", item}, {"where", where}, {"level", level}});
    }
    void missionStart(const std::string& name) { send("mission_start", {{"name", name}}); }
    void missionComplete(const std::string& name) { send("mission_complete", {{"name", name}}); }

    virtual void flush() {}

protected:
    virtual void send(const char* event, nlohmann::json fields) = 0;

private:
    bool initialized_ = false;
};

class JsonLinesAnalytics final : public Analytics {
public:
    explicit JsonLinesAnalytics(const std::string& path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;
    void flush() override;

protected:
    void send(const char* event, nlohmann::json fields) override;

private:
    std::FILE* file_ = nullptr;
};

class RecordingAnalytics final : public Analytics {
public:
    std::vector<nlohmann::json> reports;
    std::vector<nlohmann::json> ofKind(const std::string& event) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : reports)
            if (r.value("event", "") == event) out.push_back(r);
        return out;
    }

protected:
    void send(const char* event, nlohmann::json fields) override {
        nlohmann::json report = {{"event", event}};
        if (fields.is_object()) report.update(fields);
        reports.push_back(std::move(report));
    }
};

} // namespace engine
