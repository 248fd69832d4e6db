// Settings switches: a tap flips the saved flag at once; the knob follows in real time.
#include "core/ToggleButton.h"
#include "core/SaveKeys.h"

#include "core/DataManager.h"
#include "core/SoundManager.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

using engine::vec3;

// Runs a switch whose state is isOff; the DataManager's copy, the stored key and the sound or
// haptics service follow it in Save. A tap flips isOff, saves it at once through TurnOn or
// TurnOff, and then ButtonEffectCoro slides the knob over several frames. isMoving blocks further
// taps from the tap until the slide ends. Each activation drops a slide in progress and redraws
// the switch at rest through Load.
void ToggleButton::fields(engine::FieldVisitor& v) {
    v.field("buttonType", buttonType, {"Sfx", "Music", "Vibration"});
    v.field("statusText", statusText);
    v.field("buttonCirle", buttonCirle);
    v.field("baseImage", baseImage);
    v.field("OnPos", OnPos);
    v.field("OffPos", OffPos);
    v.field("OnColor", OnColor);
    v.field("OffColor", OffColor);
    v.field("effectTime", effectTime);
}

void ToggleButton::onActivate() {
    // A slide cut short by hiding the panel never reaches the line that clears isMoving, and the
    // switch would then ignore taps; so both are reset before Load places the knob.
    stopSequence(slide_);
    isMoving = false;
    Load();
}

void ToggleButton::setKnob(vec3 position) {
    if (!buttonCirle) return;
    if (auto* rect = buttonCirle->getComponent<engine::UiRect>()) rect->anchoredPosition = position;
}

vec3 ToggleButton::knob() const {
    // With no knob to measure, the slide gets OnPos as its start; setKnob moves nothing in that
    // case.
    if (!buttonCirle) return OnPos;
    auto* rect = buttonCirle->getComponent<engine::UiRect>();
    return rect ? rect->anchoredPosition : OnPos;
}

void ToggleButton::showStatus(bool shown) {
    if (statusText) statusText->setEnabled(shown);
}

void ToggleButton::Load() {
    DataManager* data = DataManager::instance.get();
    // Without a DataManager isOff keeps its present value, and the switch is drawn from that.
    if (data) {
        switch (buttonType) {
        case ButtonType::Sfx:
            isOff = data->m_isSfxOff;
            break;
        case ButtonType::Music:
            isOff = data->m_isMusicOff;
            break;
        case ButtonType::Vibration:
            isOff = data->m_isVibrationOff;
            break;
        }
    }
    showStatus(true);
    setKnob(isOff ? OffPos : OnPos);
    if (baseImage) baseImage->color = isOff ? OffColor : OnColor;
    if (statusText) statusText->text = isOff ? "OFF" : "ON";
}

void ToggleButton::BtnTapped() {
    if (isMoving) return;
    isMoving = true;
    // The flip has to come before TurnOn or TurnOff: they save isOff as it stands and do not set
    // it themselves.
    isOff = !isOff;
    if (!isOff)
        TurnOn();
    else
        TurnOff();
    // Heard only when effects are on after this tap.
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaybuttonSound();
}

void ToggleButton::TurnOn() {
    Save();
    slide_ = startSequence(ButtonEffectCoro(OnPos, OnColor, "ON", effectTime));
}

void ToggleButton::TurnOff() {
    Save();
    slide_ = startSequence(ButtonEffectCoro(OffPos, OffColor, "OFF", effectTime));
}

// The DataManager's flag is set before the sound service is told, because the service's update
// methods read the flag from there. In the other order the service would copy the old setting.
void ToggleButton::Save() {
    DataManager* data = DataManager::instance.get();
    SoundManager* sound = SoundManager::instance.get();
    switch (buttonType) {
    case ButtonType::Sfx:
        if (data) data->m_isSfxOff = isOff;
        SaveKeys::writeFlag(world(), SaveKeys::sfx(), isOff);
        if (sound) sound->UpdateSfxSetting();
        break;
    case ButtonType::Music:
        if (data) data->m_isMusicOff = isOff;
        SaveKeys::writeFlag(world(), SaveKeys::music(), isOff);
        if (sound) sound->UpdateMusicSetting();
        break;
    case ButtonType::Vibration:
        if (data) data->m_isVibrationOff = isOff;
        SaveKeys::writeFlag(world(), SaveKeys::Vibration(), isOff);
        world().haptics().setEnabled(!isOff);
        break;
    }
}

engine::Sequence ToggleButton::ButtonEffectCoro(vec3 targetPos, engine::Color targetColor,
                                                std::string targetString, float withinSeconds) {
    showStatus(false);
    // Colour and position start from what is on screen now, so the slide begins without a jump.
    const engine::Color fromColor = baseImage ? baseImage->color : targetColor;
    const vec3 fromPos = knob();
    float passed = 0.0f;
    // Real time: the settings panel pauses the game while it is open.
    while (passed < withinSeconds) {
        // Time is added before drawing, so the first step already moves the knob. With 0.25
        // seconds and frames of 0.1, f runs 0.4, 0.8 and then 1, clamped from 1.2.
        passed += time().realFrameTime;
        const float f = withinSeconds > 0 ? engine::clamp01(passed / withinSeconds) : 1.0f;
        setKnob(engine::lerp(fromPos, targetPos, f));
        if (baseImage) baseImage->color = engine::lerp(fromColor, targetColor, f);
        co_await engine::waitFrame();
    }
    // When withinSeconds is zero or less the loop is skipped, and this line alone puts the knob in
    // place.
    setKnob(targetPos);
    if (statusText) statusText->text = targetString;
    showStatus(true);
    isMoving = false;
}

} // namespace farmstead
