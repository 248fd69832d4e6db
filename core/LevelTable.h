// A level table: the values of levels 0 to 9 and the margin each level beyond them adds to the
// last entry. The farm's numbers (speeds, capacities, growth times, prices) and the upgrade
// prices all read their levels through it, so a level never indexes past a table however high
// it climbs, and a table too short to be one is refused with the content.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

namespace farmstead {

template <class T>
class LevelTable {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);

public:
    static constexpr int kLastTableLevel = 9;
    static constexpr std::size_t kEntries = kLastTableLevel + 1;

    // The table only looks at `entries`, which must outlive it.
    LevelTable(std::span<const T> entries, T margin) : entries_(entries), margin_(margin) {}

    // Entry lv for levels up to 9, then the last entry + margin × (lv − 9). A negative level
    // reads as level 0 and an empty table as 0; whole numbers stay inside the int range.
    T at(int lv) const {
        if (entries_.empty()) return T{};
        lv = std::max(lv, 0);
        const auto index = static_cast<std::size_t>(lv);
        if (!fromMargin(lv)) return entries_[index];
        const int steps = lv - kLastTableLevel;
        if constexpr (std::is_same_v<T, int>) {
            const std::int64_t v = static_cast<std::int64_t>(entries_.back()) +
                                   static_cast<std::int64_t>(margin_) * static_cast<std::int64_t>(steps);
            return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
        } else {
            return entries_.back() + margin_ * static_cast<float>(steps);
        }
    }

    // True when the value at lv is made from the margin rather than read from an entry.
    bool fromMargin(int lv) const {
        lv = std::max(lv, 0);
        return lv > kLastTableLevel || static_cast<std::size_t>(lv) >= entries_.size();
    }

    // Empty when `entries` can serve as a table; otherwise what is wrong with the field.
    static std::string problem(const char* field, std::span<const T> entries) {
        if (entries.size() >= kEntries) return {};
        return std::string("field '") + field + "': a level table needs " + std::to_string(kEntries) +
               " entries (levels 0 to " + std::to_string(kLastTableLevel) + "), this one has " +
               std::to_string(entries.size());
    }

private:
    std::span<const T> entries_;
    T margin_;
};

} // namespace farmstead
