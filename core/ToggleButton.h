// One on/off switch of the settings panel: sound effects, music or vibration. It writes
// the saved flag, tells the sound service, and slides its knob in real time.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Ui.h"

#include <string>

namespace farmstead {

enum class ButtonType { Sfx = 0, Music = 1, Vibration = 2 };

class ToggleButton : public engine::Component {
public:
    ButtonType buttonType = ButtonType::Sfx;
    engine::Ref<engine::TextLabel> statusText;
    engine::Ref<engine::Image> buttonCirle;
    engine::Ref<engine::Image> baseImage;
    engine::vec3 OnPos{74, 4, 0};
    engine::vec3 OffPos{-74, 4, 0};
    engine::Color OnColor{0, 0.9f, 0, 0.9f};
    engine::Color OffColor{0.9f, 0, 0, 0.9f};
    float effectTime = 0.25f;
    bool isOff = false;
    bool isMoving = false;

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;

    void BtnTapped();
    void TurnOn();
    void TurnOff();
    void Save();
    void Load();
    engine::Sequence ButtonEffectCoro(engine::vec3 targetPos, engine::Color targetColor,
                                      std::string targetString, float withinSeconds);

private:
    void setKnob(engine::vec3 position);
    engine::vec3 knob() const;
    void showStatus(bool shown);
    engine::SequenceHandle slide_;
};

} // namespace farmstead
