// Every key of the saved game, written once: its text, its kind, what it reads as when absent
// and, where the game needs it, the values it may hold. All of the game reads and writes the
// store through here. A stored value of another kind, or outside its key's values, is damage:
// it reads as the key's default (or, where the key says so, the nearest value it may hold) and
// the log says so once per key, so a damaged save never stops the game nor spreads.
#pragma once

#include <limits>
#include <string>

namespace engine {
class World;
}

namespace farmstead {

// What a stored value outside its key's values reads as.
enum class OutOfRange { Default, Nearest };

struct IntKey {
    std::string name;
    int defaultValue = 0;
    int lowest = std::numeric_limits<int>::min();
    int highest = std::numeric_limits<int>::max();
    OutOfRange outside = OutOfRange::Default;
};

// A value that is not a finite number always reads as the default.
struct FloatKey {
    std::string name;
    float defaultValue = 0.0f;
    float lowest = std::numeric_limits<float>::lowest();
    float highest = std::numeric_limits<float>::max();
    OutOfRange outside = OutOfRange::Default;
};

// Absent reads as the empty text. Dates are texts in the one form of DataManager::DateText.
struct TextKey {
    std::string name;
};

namespace SaveKeys {

// The settings switches, 1 = switched off.
IntKey sfx();
IntKey music();
IntKey Vibration();
// The balance, truncated toward zero; a negative one reads as 0.
IntKey currentMoney();
IntKey lastbuildindex();
TextKey timestring(int level);
IntKey passed(int level);
IntKey levelunlock(int level);
TextKey DateInitialized();
IntKey collectedDay();

// The farm being played and the last unlocked one, under the key texts configured on the
// farm controllers ("keycurrentfarm", "keyunlockedfarm").
IntKey currentFarm(const std::string& farmkey);
IntKey unlockedFarm(const std::string& unlockedfarmkey);
// An unlock area's state (0 not offered, 1 offered, 2 paid; any other number is kept as read)
// and the price it still asks, from 0 to the full price.
IntKey unlockState(const std::string& objKey);
IntKey unlockRemain(const std::string& objKey, int fullPrice);
// A farm's upgrade level under UpgradeRoom::GetKey; for the two hires, above 0 means hired.
IntKey upgradeLevel(const std::string& key);
// The equipment status levels: "capactiykey", "speedKey", "skateboardKey", "trolleyKey", "liftforkKey".
IntKey equipmentStatus(const std::string& key);
// `shopKey` is ShopRoom::GetKey(): equipment 1 to 3 owned, and the one selected (0 = none).
IntKey equipmentOwned(const std::string& shopKey, int number);
IntKey equipmentSelected(const std::string& shopKey);
TextKey incomekey(int farmIndex);
TextKey dataquit();
IntKey missionkey(const std::string& keystring);
IntKey missioncount(int missionIndex);
// 1 once a one-time zoom was shown: a mission panel's `zoomKey`, an AppearScript's `key`.
IntKey oneTimeZoom(const std::string& key);
FloatKey gameSpeed();

int read(engine::World& world, const IntKey& key);
float read(engine::World& world, const FloatKey& key);
std::string read(engine::World& world, const TextKey& key);
// A flag is set only when its key holds exactly 1.
bool readFlag(engine::World& world, const IntKey& key);
// True when the store holds a value under the key, of any kind.
bool isStored(engine::World& world, const std::string& name);

// Writing does not flush the store.
void write(engine::World& world, const IntKey& key, int value);
void writeFlag(engine::World& world, const IntKey& key, bool value);
void write(engine::World& world, const FloatKey& key, float value);
void write(engine::World& world, const TextKey& key, const std::string& value);
void erase(engine::World& world, const std::string& name);

} // namespace SaveKeys

} // namespace farmstead
