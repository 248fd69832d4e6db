// What the upgrade station and the equipment shop share: the farmer in the ring (only its
// own solid volumes count, and it is in the ring while any of them is), the wait before the
// menu opens, and a buy button that shows its price green and can be pressed only while the
// balance covers it. Each station keeps the state in its own fields.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Math.h"
#include "engine/Ui.h"
#include "player/FarmerVolume.h"
#include "selling/StationContact.h"

#include <string>

namespace farmstead::menuStation {

inline const engine::Color kAffordable{0.18f, 0.6f, 0.0f, 1.0f};
inline const engine::Color kUnaffordable{0.2f, 0.2f, 0.2f, 1.0f};

inline void setUpBuyButton(engine::Button* button, engine::TextLabel* label, const std::string& price,
                           bool affordable) {
    if (label) {
        label->text = price;
        label->color = affordable ? kAffordable : kUnaffordable;
    }
    if (button) button->interactable = affordable;
}

inline void show(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// The farmer steps into the ring as onto any station's circle.
using station::farmerEnters;

// Each frame: the wait grows until it is long enough.
template <class Station>
void waitInRing(Station& s, float frameTime) {
    if (s.isInContact && !s.isMenuShow && s.contactTime < s.requireTime) s.contactTime += frameTime;
}

// True when the menu should open now.
template <class Station>
bool farmerWaitedLongEnough(const Station& s, const engine::Volume& other) {
    return !s.isMenuShow && s.isInContact && s.contactTime >= s.requireTime &&
           isFarmerSolidVolume(other, s.playerObj.get()) && s.player && s.player->isActive;
}

// True when the farmer has left the ring with its last volume.
template <class Station>
bool farmerLeaves(Station& s, const engine::Volume& other) {
    if (!isFarmerSolidVolume(other, s.playerObj.get())) return false;
    if (s.farmerVolumesInside > 0 && --s.farmerVolumesInside > 0) return false;
    return true;
}

template <class Station>
void clearContact(Station& s) {
    s.isInContact = false;
    s.contactTime = 0.0f;
    if (s.CircleAni) s.CircleAni->play("GreyAreaOffAni");
}

} // namespace farmstead::menuStation
