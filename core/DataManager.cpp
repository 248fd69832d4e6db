// Saved settings, the balance copy, reward days, absence timers and money texts.
#include "core/DataManager.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace farmstead {

using engine::DateTime;
using engine::TimeSpan;

engine::Ref<DataManager> DataManager::instance;
DateTime DataManager::startDate;
DateTime DataManager::today;

namespace {
std::array<std::string, 57> buildScoreNames() {
    std::array<std::string, 57> names{"", "k", "M", "B", "T"};
    std::size_t i = 5;
    for (char first : {'a', 'b'})
        for (char second = 'a'; second <= 'z'; ++second) names[i++] = std::string{first, second};
    return names;
}

constexpr const char* kDateKey = "DateInitialized";
constexpr const char* kCollectedDayKey = "collectedDay";
} // namespace

const std::array<std::string, 57> DataManager::ScoreNames = buildScoreNames();

void DataManager::fields(engine::FieldVisitor& v) {
    v.field("isDebug", isDebug);
}

void DataManager::onCreate() {
    if (instance && instance.get() != this) {
        // The first one lives for the whole run; a later scene's copy goes.
        world().destroy(object());
        return;
    }
    object().keepAcrossScenes();
    instance = this;
    Load();
    auto& analytics = world().analytics();
    if (!analytics.isInitialized())
        initializedHandler_ = analytics.onInitialized.add(this, &DataManager::OnInitialized);
}

void DataManager::onFirstFrame() {
    world().analytics().gameplayStart();
}

void DataManager::onDeactivate() {
    if (initializedHandler_) world().analytics().onInitialized.remove(initializedHandler_);
    initializedHandler_ = 0;
}

bool DataManager::readFlag(const char* key) {
    return world().prefs().getInt(key, 0) == 1;
}

DateTime DataManager::now() {
    return world().clock().now();
}

std::string DataManager::DateText(DateTime date) {
    return engine::formatDate(date);
}

bool DataManager::ReadDate(const std::string& text, DateTime& out) {
    if (text.empty()) return false;
    auto parsed = engine::parseDate(text);
    if (!parsed) return false;
    out = *parsed;
    return true;
}

void DataManager::Load() {
    m_isSfxOff = readFlag("sfx");
    m_isMusicOff = readFlag("music");
    m_isVibrationOff = readFlag("Vibration");
    currentMoney = world().prefs().getInt("currentMoney", 10);
    buildLvIndex = world().prefs().getInt("lastbuildindex", 1);
}

void DataManager::Save() {
    auto& p = world().prefs();
    p.setInt("sfx", m_isSfxOff ? 1 : 0);
    p.setInt("music", m_isMusicOff ? 1 : 0);
    p.setInt("Vibration", m_isVibrationOff ? 1 : 0);
    p.setInt("currentMoney", currentMoney);
    p.save();
}

void DataManager::SaveCoin(int coin) {
    currentMoney = coin;
    world().prefs().setInt("currentMoney", coin);
}

void DataManager::SetOffineMoneyForLevel(int levelIndex) {
    world().prefs().setString("timestring" + std::to_string(levelIndex), DateText(now()));
    world().prefs().save();
}

int DataManager::GetOfflineMoneyDurationForLevel(int levelIndex) {
    DateTime since;
    if (!ReadDate(world().prefs().getString("timestring" + std::to_string(levelIndex), ""), since)) return 0;
    const DateTime at = now();
    if (at <= since) return 0;
    const std::int64_t seconds = (at - since).seconds;
    return static_cast<int>(std::min<std::int64_t>(seconds, std::numeric_limits<int>::max()));
}

void DataManager::SetLevelPassed(int levelIndex) {
    world().prefs().setInt("passed" + std::to_string(levelIndex), 1);
    // A timer that is already running is never restarted.
    if (GetOfflineMoneyDurationForLevel(levelIndex + 1) == 0) SetOffineMoneyForLevel(levelIndex + 1);
    world().prefs().save();
}

bool DataManager::GetLevelPassed(int levelIndex) {
    const std::string key = "passed" + std::to_string(levelIndex);
    return world().prefs().hasKey(key) && world().prefs().getInt(key, 0) == 1;
}

void DataManager::SetLevelUnlocked(int index) {
    world().prefs().setInt("levelunlock" + std::to_string(index), 1);
}

bool DataManager::GetIfLevelUnlocked(int index) {
    return world().prefs().getInt("levelunlock" + std::to_string(index), 0) == 1;
}

void DataManager::SaveLastScene() {
    world().prefs().setInt("lastbuildindex", buildLvIndex);
}

void DataManager::LoadLastScene() {
    if (isDebug) return;
    const int count = world().buildSceneCount();
    if (buildLvIndex < 0 || buildLvIndex >= count) buildLvIndex = 2;
    if (buildLvIndex >= count) {
        // With fewer than three scenes the fallback does not exist either: stay where we are.
        world().log().warning("the last scene (build index " + std::to_string(buildLvIndex) +
                              ") is not in the build list; no scene was loaded");
        return;
    }
    world().loadScene(buildLvIndex);
}

int DataManager::GetCurrentRewardDay() {
    const int day = world().prefs().getInt(kCollectedDayKey, 0);
    return day < 0 ? 0 : day; // a negative count is damage, read as none collected
}

int DataManager::GetDaysPassed() {
    auto& p = world().prefs();
    today = now();
    if (!ReadDate(p.getString(kDateKey, ""), startDate)) {
        p.setString(kDateKey, DateText(today));
        startDate = today;
    }
    return static_cast<int>((today - startDate).totalDays());
}

TimeSpan DataManager::GetRemainRewardTime() {
    auto& p = world().prefs();
    const DateTime at = now();
    DateTime last;
    if (!ReadDate(p.getString(kDateKey, ""), last)) {
        p.setString(kDateKey, DateText(at));
        p.save();
        last = at;
    }
    return TimeSpan::fromHours(24) - (at - last);
}

bool DataManager::ShouldHaveDailyReward() {
    const int collected = GetCurrentRewardDay();
    if (collected >= 5) return false;
    if (collected == 0) return true;
    DateTime last;
    if (!ReadDate(world().prefs().getString(kDateKey, ""), last)) return true;
    return GetDaysPassed() > 0;
}

void DataManager::CollectReward() {
    auto& p = world().prefs();
    startDate = now();
    p.setString(kDateKey, DateText(startDate));
    p.setInt(kCollectedDayKey, GetCurrentRewardDay() + 1);
    p.save();
}

namespace {

// "#.##": at most two decimals, no trailing zeros, no leading zero before the point.
std::string popUpText(float score) {
    const double v = static_cast<double>(score);
    const long long hundredths = std::llround(std::abs(v) * 100.0);
    if (hundredths == 0) return "";
    const long long whole = hundredths / 100;
    const long long frac = hundredths % 100;
    std::string out = v < 0 ? "-" : "";
    if (whole > 0) out += std::to_string(whole);
    if (frac > 0) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02lld", frac);
        std::string f = digits;
        if (f.back() == '0') f.pop_back();
        out += "." + f;
    }
    return out;
}

int truncateToInt(float score) {
    if (!(score > static_cast<float>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return static_cast<int>(score);
}

std::string shortText(float score) {
    int index = 0;
    // Steps on at 900, truncating: 999 999 reads 0.9M, never 1M.
    while (index < 57 && score >= 900.0f) {
        score = std::floor(score / 100.0f) / 10.0f;
        ++index;
    }
    std::string number;
    if (score != std::floor(score)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(score));
        number = buf;
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(score));
        number = buf;
    }
    return number + DataManager::ScoreNames[static_cast<std::size_t>(std::min(index, 56))];
}

} // namespace

std::string DataManager::MoneyFormatting(float Score, bool isPopUp) {
    if (std::isnan(Score)) return isPopUp ? "" : "0";
    if (Score < 10000.0f) return isPopUp ? popUpText(Score) : std::to_string(truncateToInt(Score));
    return shortText(Score);
}

std::string DataManager::MoneyFormatting(int Score) {
    if (Score < 10000) return std::to_string(Score);
    return shortText(static_cast<float>(Score));
}

} // namespace farmstead
