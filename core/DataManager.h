// The saved settings flags, the whole-number copy of the balance, the daily reward day
// arithmetic, per-level absence timers, and the short money texts shown everywhere.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/WallClock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace farmstead {

class DataManager : public engine::Component {
public:
    static engine::Ref<DataManager> instance;

    bool m_isSfxOff = false;
    bool m_isMusicOff = false;
    bool m_isVibrationOff = false;
    int currentMoney = 10;
    int buildLvIndex = 1;
    bool isDebug = false;

    static const std::array<std::string, 57> ScoreNames;
    static engine::DateTime startDate;
    static engine::DateTime today;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onDeactivate() override;

    void Load();
    void Save();
    void SaveCoin(int coin);
    void SetOffineMoneyForLevel(int levelIndex);
    int GetOfflineMoneyDurationForLevel(int levelIndex);
    void SetLevelPassed(int levelIndex);
    bool GetLevelPassed(int levelIndex);
    void SetLevelUnlocked(int index);
    bool GetIfLevelUnlocked(int index);
    void SaveLastScene();
    void LoadLastScene();
    int GetCurrentRewardDay();
    int GetDaysPassed();
    engine::TimeSpan GetRemainRewardTime();
    bool ShouldHaveDailyReward();
    void CollectReward();
    void OnInitialized() {}

    static std::string MoneyFormatting(float Score, bool isPopUp);
    static std::string MoneyFormatting(int Score);

    // The one text form of every saved date.
    static std::string DateText(engine::DateTime date);
    // A missing, empty or unreadable date text is no date.
    static bool ReadDate(const std::string& text, engine::DateTime& out);

private:
    // What the store says of the daily calendar, as last read, and the store's revision then.
    struct SavedCalendar {
        bool read = false;
        std::uint64_t revision = 0;
        int collected = 0; // days collected, 0 to 5
        bool dateRead = false;
        bool noDate = true;                   // the last collection's date is absent or empty
        std::optional<engine::DateTime> date; // and as read, when it can be
    };
    const SavedCalendar& savedCalendar();
    const SavedCalendar& savedCalendarDate(); // with the date read too
    SavedCalendar saved_;
    engine::DateTime now();
    engine::EventHandlerId initializedHandler_ = 0;
};

} // namespace farmstead
