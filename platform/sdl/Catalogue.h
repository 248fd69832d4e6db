// What the window draws, poses and sounds, read from the content's catalogue folder: interface
// sprites as layers of shapes for the interface shader, how figures move in each animation
// state, the recipe of every sound, and how interface clips pose their widgets. The window's
// code names none of these; a new sprite, pose or sound is a catalogue entry.
#pragma once

#include "engine/Math.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A sprite's place in the recipe table and how its quad is laid out.
struct SpriteRecipe {
    int first = 0;         // first texel of its layers in the recipe table
    int count = 0;         // texels
    float softness = 1.0f; // edge blur in pixels
    bool stretch = false;  // the fill amount stretches the picture instead of cutting it off
    // A drop shadow needs room round the shape: share of the shorter side, within min..max pixels.
    float marginShare = 0.0f, marginMin = 0.0f, marginMax = 0.0f;
};

// How an interface clip poses its widget while it plays (and after, at its end values).
struct ClipLook {
    enum class Ease { Linear, Smooth, Back };
    std::string contains; // matches clip names containing this
    float scaleFrom = 1.0f, scaleTo = 1.0f;
    Ease ease = Ease::Linear;
    float highlightFrom = 0.0f, highlightTo = 0.0f;
    // A curtain of puffs that crosses the whole screen while the clip plays.
    bool sweep = false;
    bool sweepToLeft = false;
    std::string sweepBody, sweepPuff;
    engine::Color sweepColor{1, 1, 1, 1};
};

// A figure's motion in a state: each channel is base + amplitude × wave(rate × seconds).
struct PoseChannel {
    enum class Wave { None, Sin, AbsSin, Arc };
    float base = 0.0f, amplitude = 0.0f, rate = 0.0f;
    Wave wave = Wave::None;
    float at(float seconds) const;
};

// How one named part of a figure (an arm, a leg, a tool) swings about its own origin.
struct PartPose {
    std::string name;
    PoseChannel lift, pitch, roll;
};

struct PoseRecipe {
    std::vector<std::string> states; // state names starting with one of these
    std::string scaleFloat;          // empty: no scaling; it scales the waves, not the bases
    float scaleDefault = 1.0f;
    PoseChannel lift, pitch, roll, stretch;
    std::vector<PartPose> parts;
};

struct ToneRecipe {
    double at = 0, length = 0, from = 0, to = 0, glide = 0, level = 0, attack = 0, decay = 1;
    std::vector<std::pair<double, double>> partials{{1.0, 1.0}};
};

struct NoiseRecipe {
    double at = 0, length = 0, from = 0, to = 0, level = 0, rise = 0;
    std::uint32_t seed = 1;
};

struct SoundRecipe {
    double length = 0.1;
    float peak = 0.8f;
    bool loop = false;
    // In the order they are mixed in.
    struct Part {
        bool noise = false;
        ToneRecipe tone;
        NoiseRecipe hiss;
    };
    std::vector<Part> parts;
};

class Catalogue {
public:
    // The catalogue files of a content root (<root>/catalogue). Null with `error` naming the file
    // at fault and what is wrong with it.
    static std::optional<Catalogue> load(const std::filesystem::path& contentRoot, std::string& error);
    // The same from texts by file name (tests); a missing name reads as the file being absent.
    static std::optional<Catalogue> fromTexts(const std::map<std::string, std::string>& files,
                                              std::string& error);

    // The sprite of this name, or the fallback sprite for a name the catalogue does not know.
    const SpriteRecipe& sprite(const std::string& name) const;
    bool hasSprite(const std::string& name) const { return sprites_.count(name) != 0; }
    // Four floats a texel, four texels a layer; the interface shader reads it as a texture.
    const std::vector<engine::vec4>& recipeTable() const { return table_; }
    const std::string& joystickBase() const { return joystickBase_; }
    const std::string& joystickKnob() const { return joystickKnob_; }
    // The first look whose text the clip name contains, or null.
    const ClipLook* clipLook(const std::string& clip) const;

    // The first pose one of whose states starts the state's name, or null.
    const PoseRecipe* pose(const std::string& state) const;

    const SoundRecipe* sound(const std::string& name) const;
    const std::map<std::string, SoundRecipe>& sounds() const { return sounds_; }

    const std::string& windowTitle() const { return title_; }
    // The renderer parameter that says how much of a ring is filled.
    const std::string& ringFillParameter() const { return ringFill_; }
    // The parameter's value for a whole ring (1 when absent): a ring shows value / ringFull of a turn.
    float ringFull() const { return ringFull_; }

    // The texture's width in texels.
    static constexpr int kTableWidth = 256;
    static constexpr int kTexelsPerLayer = 4;

private:
    std::map<std::string, SpriteRecipe> sprites_;
    SpriteRecipe fallback_;
    std::vector<engine::vec4> table_;
    std::string joystickBase_, joystickKnob_;
    std::vector<ClipLook> clips_;
    std::vector<PoseRecipe> poses_;
    std::map<std::string, SoundRecipe> sounds_;
    std::string title_, ringFill_;
    float ringFull_ = 1.0f;

    friend class CatalogueReader;
};

} // namespace platform
