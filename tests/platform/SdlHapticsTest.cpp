// Pulses as rumble: every preset is felt, the game's light pulse is not lost under a pad's
// threshold, and bad values rumble not at all.
#include "platform/sdl/SdlHaptics.h"

#include <gtest/gtest.h>

#include <limits>

namespace farmstead {
namespace {

using engine::HapticPreset;
using engine::HapticPulse;
using platform::SdlHaptics;

TEST(SdlHaptics, PulsesBecomeRumbleOfAStrengthAndLength) {
    for (HapticPreset p : {HapticPreset::Selection, HapticPreset::Success, HapticPreset::SoftImpact,
                           HapticPreset::RigidImpact}) {
        const platform::Rumble r = SdlHaptics::rumbleOf({true, p, 0, 0, 0});
        EXPECT_GT(r.strength, 0.0f);
        EXPECT_LE(r.strength, 1.0f);
        EXPECT_GT(r.milliseconds, 0u);
    }
    EXPECT_LT(SdlHaptics::rumbleOf({true, HapticPreset::SoftImpact, 0, 0, 0}).strength,
              SdlHaptics::rumbleOf({true, HapticPreset::RigidImpact, 0, 0, 0}).strength);
    const platform::Rumble light =
        SdlHaptics::rumbleOf({false, HapticPreset::Selection, 0.05f, 0.05f, 0.05f});
    EXPECT_GE(light.strength, 0.15f);
    EXPECT_EQ(light.milliseconds, 50u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(SdlHaptics::rumbleOf({false, HapticPreset::Selection, nan, 0, 1}).milliseconds, 0u);
    EXPECT_EQ(SdlHaptics::rumbleOf({false, HapticPreset::Selection, 1, 0, -1}).milliseconds, 0u);
    EXPECT_EQ(SdlHaptics::rumbleOf({false, HapticPreset::Selection, 5, 0, 100}).milliseconds, 2000u);
}

} // namespace
} // namespace farmstead
