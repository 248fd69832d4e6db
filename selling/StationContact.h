// The farmer on a station's grey circle (the warehouse and the output area work alike):
// only the farmer's own solid volumes count, the farmer is on the circle while any of them
// is, it must stand there `requireTime` before the station's loop starts, and stepping
// off stops the loop and restarts the wait. Each station keeps the state in its own fields.
#pragma once

#include "engine/ClipPlayer.h"
#include "player/FarmerVolume.h"

namespace farmstead::station {

template <class Station>
void farmerEnters(Station& s, const engine::Volume& other) {
    if (!isFarmerSolidVolume(other, s.playerObj.get()) || s.farmerVolumesInside++ > 0) return;
    s.isInContact = true;
    s.contactTime = 0.0f;
    if (s.CircleAni) s.CircleAni->play("GreyAreaOnAni");
}

// Each frame: the wait grows until it is long enough.
template <class Station>
void waitOnCircle(Station& s, float frameTime) {
    if (s.isInContact && !s.isCollecting && s.contactTime < s.requireTime) s.contactTime += frameTime;
}

// True when the station should start its loop now.
template <class Station>
bool farmerStaysLongEnough(Station& s, const engine::Volume& other) {
    if (!isFarmerSolidVolume(other, s.playerObj.get())) return false;
    if (s.isCollecting || !s.isInContact || s.contactTime < s.requireTime || !s.player || !s.player->isActive)
        return false;
    s.isCollecting = true;
    return true;
}

// True when the farmer has left the circle with its last volume.
template <class Station>
bool farmerLeaves(Station& s, const engine::Volume& other) {
    if (!isFarmerSolidVolume(other, s.playerObj.get())) return false;
    if (s.farmerVolumesInside > 0 && --s.farmerVolumesInside > 0) return false;
    s.isInContact = false;
    s.isCollecting = false;
    s.contactTime = 0.0f;
    if (s.CircleAni) s.CircleAni->play("GreyAreaOffAni");
    return true;
}

} // namespace farmstead::station
