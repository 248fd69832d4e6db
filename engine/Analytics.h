// Gameplay reports: one method per kind of report the game sends. The default sink writes
// one JSON object per line to analytics.jsonl; tests record them.
#pragma once

#include "engine/Event.h"

#include <cstdio>
#include <iosfwd>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A report's field value: a whole number or a text (nothing, for a field a report lacks).
class ReportValue {
public:
    ReportValue() = default;
    ReportValue(int number) : value_(number) {}
    ReportValue(std::string text) : value_(std::move(text)) {}
    ReportValue(const char* text) : value_(std::string(text)) {}

    bool isNumber() const { return std::holds_alternative<int>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    const std::variant<std::monostate, int, std::string>& value() const { return value_; }
    bool operator==(const ReportValue& other) const = default;
    bool operator==(int number) const { return isNumber() && std::get<int>(value_) == number; }
    bool operator==(const std::string& text) const {
        return isText() && std::get<std::string>(value_) == text;
    }
    bool operator==(const char* text) const { return *this == std::string(text); }

private:
    std::variant<std::monostate, int, std::string> value_;
};
std::ostream& operator<<(std::ostream& out, const ReportValue& value);

struct ReportField {
    std::string key;
    ReportValue value;
};
using ReportFields = std::vector<ReportField>;

// One report as sent: its kind and its fields, in the order the report gives them.
struct Report {
    std::string event;
    ReportFields fields;
    bool contains(const std::string& key) const;
    // Nothing when the report has no such field.
    const ReportValue& operator[](const std::string& key) const;
};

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
    // With the kind of upgrade the item went through.
    void itemUpgraded(const std::string& item, const std::string& where, int level, const std::string& type) {
        send("item_upgraded", {{"item", item}, {"where", where}, {"level", level}, {"type", type}});
    }
    void missionStart(const std::string& name) { send("mission_start", {{"name", name}}); }
    void missionComplete(const std::string& name) { send("mission_complete", {{"name", name}}); }
    // With the reward the mission paid, as decimal text.
    void missionComplete(const std::string& name, const std::string& reward) {
        send("mission_complete", {{"name", name}, {"reward", reward}});
    }

    virtual void flush() {}

protected:
    virtual void send(const char* event, ReportFields fields) = 0;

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
    void send(const char* event, ReportFields fields) override;

private:
    std::FILE* file_ = nullptr;
};

class RecordingAnalytics final : public Analytics {
public:
    std::vector<Report> reports;
    std::vector<Report> ofKind(const std::string& event) const;

protected:
    void send(const char* event, ReportFields fields) override;
};

} // namespace engine
