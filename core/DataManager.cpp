// Saved settings, the balance copy, reward days, absence timers and money texts.
#include "core/DataManager.h"

#include "core/SaveKeys.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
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
    m_isSfxOff = SaveKeys::readFlag(world(), SaveKeys::sfx());
    m_isMusicOff = SaveKeys::readFlag(world(), SaveKeys::music());
    m_isVibrationOff = SaveKeys::readFlag(world(), SaveKeys::Vibration());
    currentMoney = SaveKeys::read(world(), SaveKeys::currentMoney());
    buildLvIndex = SaveKeys::read(world(), SaveKeys::lastbuildindex());
}

void DataManager::Save() {
    SaveKeys::writeFlag(world(), SaveKeys::sfx(), m_isSfxOff);
    SaveKeys::writeFlag(world(), SaveKeys::music(), m_isMusicOff);
    SaveKeys::writeFlag(world(), SaveKeys::Vibration(), m_isVibrationOff);
    SaveKeys::write(world(), SaveKeys::currentMoney(), currentMoney);
    world().prefs().save();
}

void DataManager::SaveCoin(int coin) {
    currentMoney = coin;
    SaveKeys::write(world(), SaveKeys::currentMoney(), coin);
}

void DataManager::SetOffineMoneyForLevel(int levelIndex) {
    SaveKeys::write(world(), SaveKeys::timestring(levelIndex), DateText(now()));
    world().prefs().save();
}

int DataManager::GetOfflineMoneyDurationForLevel(int levelIndex) {
    DateTime since;
    if (!ReadDate(SaveKeys::read(world(), SaveKeys::timestring(levelIndex)), since)) return 0;
    const DateTime at = now();
    if (at <= since) return 0;
    const std::int64_t seconds = (at - since).seconds;
    return static_cast<int>(std::min<std::int64_t>(seconds, std::numeric_limits<int>::max()));
}

void DataManager::SetLevelPassed(int levelIndex) {
    SaveKeys::writeFlag(world(), SaveKeys::passed(levelIndex), true);
    // A timer that is already running is never restarted.
    if (GetOfflineMoneyDurationForLevel(levelIndex + 1) == 0) SetOffineMoneyForLevel(levelIndex + 1);
    world().prefs().save();
}

bool DataManager::GetLevelPassed(int levelIndex) {
    return SaveKeys::readFlag(world(), SaveKeys::passed(levelIndex));
}

void DataManager::SetLevelUnlocked(int index) {
    SaveKeys::writeFlag(world(), SaveKeys::levelunlock(index), true);
}

bool DataManager::GetIfLevelUnlocked(int index) {
    return SaveKeys::readFlag(world(), SaveKeys::levelunlock(index));
}

void DataManager::SaveLastScene() {
    SaveKeys::write(world(), SaveKeys::lastbuildindex(), buildLvIndex);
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
    // A damaged count reads as the nearest count the calendar has: none collected, or all five.
    return savedCalendar().collected;
}

namespace {
// The last collection as the calendar may use it. A date later than now means the clock was
// turned back: it counts as now, so no day is granted for time that did not pass and the
// wait never grows beyond a day. The saved date is kept, so turning the clock forward again
// grants nothing either.
DateTime notAfter(DateTime last, DateTime at) {
    return last > at ? at : last;
}
} // namespace

const DataManager::SavedCalendar& DataManager::savedCalendar() {
    // The calendar is asked about on every frame while the store seldom changes: what it holds
    // is read and parsed again only once the store's revision moves on. The clock is read anew
    // by every caller.
    const std::uint64_t revision = world().prefs().revision();
    if (saved_.read && saved_.revision == revision) return saved_;
    saved_ = SavedCalendar{};
    saved_.read = true;
    saved_.revision = revision;
    saved_.collected = std::clamp(SaveKeys::read(world(), SaveKeys::collectedDay()), 0, 5);
    return saved_;
}

const DataManager::SavedCalendar& DataManager::savedCalendarDate() {
    // The date is read only when asked for, as a full calendar never asks: a damaged date
    // there is no one's concern.
    savedCalendar();
    if (saved_.dateRead) return saved_;
    saved_.dateRead = true;
    const std::string text = SaveKeys::read(world(), SaveKeys::DateInitialized());
    saved_.noDate = text.empty();
    DateTime date;
    if (ReadDate(text, date)) saved_.date = date;
    return saved_;
}

int DataManager::GetDaysPassed() {
    today = now();
    if (const std::optional<DateTime>& saved = savedCalendarDate().date) {
        startDate = *saved;
    } else {
        // Absent, empty or unreadable: the count starts now.
        SaveKeys::write(world(), SaveKeys::DateInitialized(), DateText(today));
        startDate = today;
    }
    return static_cast<int>((today - notAfter(startDate, today)).totalDays());
}

TimeSpan DataManager::GetRemainRewardTime() {
    const DateTime at = now();
    DateTime last;
    if (!ReadDate(SaveKeys::read(world(), SaveKeys::DateInitialized()), last)) {
        SaveKeys::write(world(), SaveKeys::DateInitialized(), DateText(at));
        world().prefs().save();
        last = at;
    }
    return TimeSpan::fromHours(24) - (at - notAfter(last, at));
}

bool DataManager::ShouldHaveDailyReward() {
    const int collected = GetCurrentRewardDay();
    if (collected >= 5) return false;
    if (collected == 0) return true;
    // No date at all (never written, or written empty) lets the next reward through; a date
    // that cannot be read counts as now and starts a new day's wait instead.
    if (savedCalendarDate().noDate) return true;
    return GetDaysPassed() > 0;
}

void DataManager::CollectReward() {
    startDate = now();
    SaveKeys::write(world(), SaveKeys::DateInitialized(), DateText(startDate));
    SaveKeys::write(world(), SaveKeys::collectedDay(), GetCurrentRewardDay() + 1);
    world().prefs().save();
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
