// Haptic pulses. The global switch silences every pulse, whoever asks for it; the backend
// turns a pulse into a rumble (or records it, in tests).
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class HapticPreset { Selection, Success, SoftImpact, RigidImpact };

struct HapticPulse {
    bool preset = false;
    HapticPreset kind = HapticPreset::Selection;
    float amplitude = 0, frequency = 0, duration = 0;
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void play(const HapticPulse& pulse) = 0;
};

class Haptics {
public:
    explicit Haptics(HapticsBackend* backend = nullptr) : backend_(backend) {}
    void setBackend(HapticsBackend* backend) { backend_ = backend; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void constant(float amplitude, float frequency, float duration) {
        play({false, HapticPreset::Selection, amplitude, frequency, duration});
    }
    void preset(HapticPreset kind) { play({true, kind, 0, 0, 0}); }

    // Pulses that were asked for while enabled, whether or not a device played them.
    int played() const { return played_; }

private:
    void play(const HapticPulse& pulse) {
        if (!enabled_) return;
        ++played_;
        if (backend_) backend_->play(pulse);
    }
    HapticsBackend* backend_;
    bool enabled_ = true;
    int played_ = 0;
};

class RecordingHaptics final : public HapticsBackend {
public:
    std::vector<HapticPulse> pulses;
    void play(const HapticPulse& pulse) override { pulses.push_back(pulse); }
};

} // namespace engine
