// The key catalogue and the one way to the store. Level and farm numbers are appended to their
// prefix as plain decimal text with nothing between them.
#include "core/SaveKeys.h"

#include "core/GameTypes.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace farmstead::SaveKeys {

namespace {

// Builds each saved entry's name together with its default and allowed range, and passes every
// read and write through the world's preferences. Reading checks in order that the entry exists,
// that it holds the right kind of value, and that the number is within the key's range; a failure
// gives a usable value and one warning. Writing does not check the range, so a bad number is
// caught only when it is next read.
constexpr int kMost = std::numeric_limits<int>::max();

// Only 0 and 1 are valid. Any other number reads as 0, so a damaged flag counts as off.
IntKey flag(std::string name) {
    return {std::move(name), 0, 0, 1, OutOfRange::Default};
}
IntKey count(std::string name, int defaultValue = 0) {
    return {std::move(name), defaultValue, 0, kMost, OutOfRange::Default};
}
// The highest index is kFarmCount - 1, which is 5 for six farms. A saved 7 reads as 0, the first
// farm.
IntKey farmIndex(std::string name) {
    return {std::move(name), 0, 0, kFarmCount - 1, OutOfRange::Default};
}

// Keys already reported in this play, so a value read every frame says so once.
struct Reported {
    std::set<std::string> keys;
};

// The set is keyed by name alone, so a second and different problem with the same entry is not
// logged either.
void report(engine::World& world, const std::string& name, const std::string& problem) {
    if (!world.gameService<Reported>().keys.insert(name).second) return;
    world.log().warning("saved \"" + name + "\" " + problem);
}

// Stream output keeps numbers short in the log: 1.5 prints as 1.5, where std::to_string would give
// 1.500000.
std::string text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Expects v to be outside the range already; anything not below the lowest value is described as
// above the highest.
template <class T>
std::string rangeText(T v, T lowest, T highest, T readAs) {
    const auto show = [](T x) {
        if constexpr (std::is_same_v<T, float>)
            return text(x);
        else
            return std::to_string(x);
    };
    const std::string side = v < lowest ? "below " + show(lowest) : "above " + show(highest);
    return "is " + show(v) + ", " + side + "; read as " + show(readAs);
}

// A readable number outside its key's values reads as the default, or the nearest value the
// key allows, and says so once.
template <class Key, class T>
T withinRange(engine::World& world, const Key& key, T v) {
    if (v >= key.lowest && v <= key.highest) return v;
    // Nearest suits amounts and Default suits choices. A saved balance of -5 is clamped to 0
    // instead of becoming the starting 10, while a farm index of 7 goes to its default because
    // farm 5 would be no better a guess.
    const T readAs =
        key.outside == OutOfRange::Nearest ? std::clamp(v, key.lowest, key.highest) : key.defaultValue;
    report(world, key.name, rangeText(v, key.lowest, key.highest, readAs));
    return readAs;
}

} // namespace

IntKey sfx() {
    return flag("sfx");
}
IntKey music() {
    return flag("music");
}
IntKey Vibration() {
    return flag("Vibration");
}
// The default of 10 applies only when nothing readable is saved. A stored 0 is in range and stays
// 0.
IntKey currentMoney() {
    return {"currentMoney", 10, 0, kMost, OutOfRange::Nearest};
}
IntKey lastbuildindex() {
    return {"lastbuildindex", 1};
}
TextKey timestring(int level) {
    return {"timestring" + std::to_string(level)};
}
IntKey passed(int level) {
    return flag("passed" + std::to_string(level));
}
IntKey levelunlock(int level) {
    return flag("levelunlock" + std::to_string(level));
}
TextKey DateInitialized() {
    return {"DateInitialized"};
}
IntKey collectedDay() {
    return count("collectedDay");
}

IntKey currentFarm(const std::string& farmkey) {
    return farmIndex(farmkey);
}
IntKey unlockedFarm(const std::string& unlockedfarmkey) {
    return farmIndex(unlockedfarmkey);
}
// Any whole number reads as itself: an area leaves a state it does not know as the scene has it.
IntKey unlockState(const std::string& objKey) {
    return {objKey, 0};
}
// An area with no saved remainder still owes its full price. A remainder outside the range also
// reads as the full price: at a price of 500, both -20 and 650 give 500, so a damaged entry never
// makes the area free. The upper bound is kept at 0 or more so that a negative price cannot turn
// the range upside down.
IntKey unlockRemain(const std::string& objKey, int fullPrice) {
    return {objKey + "remain", fullPrice, 0, std::max(fullPrice, 0), OutOfRange::Default};
}
IntKey upgradeLevel(const std::string& key) {
    return count(key);
}
IntKey equipmentStatus(const std::string& key) {
    return count(key);
}
// The number follows the shop key directly, so a shop key ending in a digit could meet another:
// "a1" with 2 and "a" with 12 both give "a12".
IntKey equipmentOwned(const std::string& shopKey, int number) {
    return flag(shopKey + std::to_string(number));
}
// Shares the shop key with the ownership flags; the suffix keeps the selection in an entry of its
// own.
IntKey equipmentSelected(const std::string& shopKey) {
    return {shopKey + "selected", 0, 0, 3};
}
TextKey incomekey(int farmIndex) {
    return {"incomekey" + std::to_string(farmIndex)};
}
TextKey dataquit() {
    return {"dataquit"};
}
IntKey missionkey(const std::string& keystring) {
    return count(keystring);
}
IntKey missioncount(int missionIndex) {
    return count("missioncount" + std::to_string(missionIndex));
}
IntKey oneTimeZoom(const std::string& key) {
    return flag(key);
}
// A negative time scale would run the game backwards.
FloatKey gameSpeed() {
    return {"gameSpeed", 1.0f, 0.0f, std::numeric_limits<float>::max()};
}

int read(engine::World& world, const IntKey& key) {
    engine::Preferences& store = world.prefs();
    if (!store.hasKey(key.name)) return key.defaultValue;
    // A value of another kind reads as the probe's own default, whichever probe it is.
    const int v = store.getInt(key.name, 0);
    // Two probes with different defaults tell a real 0 from a value of another kind. A stored 0
    // answers 0 both times and passes on; an unreadable entry answers 0 and then 1, and is
    // reported.
    if (v == 0 && store.getInt(key.name, 1) == 1) {
        report(world, key.name, "holds no whole number; read as " + std::to_string(key.defaultValue));
        return key.defaultValue;
    }
    return withinRange(world, key, v);
}

float read(engine::World& world, const FloatKey& key) {
    engine::Preferences& store = world.prefs();
    if (!store.hasKey(key.name)) return key.defaultValue;
    const float v = store.getFloat(key.name, 0.0f);
    if (v == 0.0f && store.getFloat(key.name, 1.0f) == 1.0f) {
        report(world, key.name, "holds no number; read as " + text(key.defaultValue));
        return key.defaultValue;
    }
    // Caught before the range check because NaN fails every comparison, and clamping it would hand
    // NaN straight back.
    if (!std::isfinite(v)) {
        report(world, key.name, "is " + text(v) + "; read as " + text(key.defaultValue));
        return key.defaultValue;
    }
    return withinRange(world, key, v);
}

// Returns empty text both for a missing entry, silently, and for one of another kind, with a
// warning. isStored tells whether an entry exists.
std::string read(engine::World& world, const TextKey& key) {
    engine::Preferences& store = world.prefs();
    if (!store.hasKey(key.name)) return {};
    std::string v = store.getString(key.name, "");
    if (v.empty() && store.getString(key.name, "-") == "-") {
        report(world, key.name, "holds no text; read as absent");
        return {};
    }
    return v;
}

// Compares with 1 instead of testing for non-zero, so a count key holding 2 would read as false
// here.
bool readFlag(engine::World& world, const IntKey& key) {
    return read(world, key) == 1;
}

// Looks only for the name, so it is true even for an entry whose value read would reject.
bool isStored(engine::World& world, const std::string& name) {
    return world.prefs().hasKey(name);
}

// Only the name and value are stored. The default and range live in the catalogue, so changing
// them there also changes how existing saves are read.
void write(engine::World& world, const IntKey& key, int value) {
    world.prefs().setInt(key.name, value);
}

void writeFlag(engine::World& world, const IntKey& key, bool value) {
    write(world, key, value ? 1 : 0);
}

void write(engine::World& world, const FloatKey& key, float value) {
    world.prefs().setFloat(key.name, value);
}

void write(engine::World& world, const TextKey& key, const std::string& value) {
    world.prefs().setString(key.name, value);
}

// After this, reading the entry gives its key's default again, without a warning.
void erase(engine::World& world, const std::string& name) {
    world.prefs().deleteKey(name);
}

} // namespace farmstead::SaveKeys
