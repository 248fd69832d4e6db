// The bob runs on the smoothed frame time, so it keeps its pace when frames stutter; each half
// lands exactly on its end point before the next begins.
#include "missions/MissionPointerControl.h"

#include "engine/Body.h"
#include "engine/Math.h"
#include "engine/Volume.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace farmstead {

// Bobs a pointer object between its starting height and a raised point until the component's own
// object is destroyed. The first frame starts the endless bob and, if asked for, a removal timer.
// That timer and the player's entry into the trigger both end in `ClearArrow`, where `isTriggered`
// lets just the first of them act.
void MissionPointerControl::fields(engine::FieldVisitor& v) {
    v.field("pointerObj", pointerObj);
    v.field("upMargin", upMargin);
    v.field("moveTime", moveTime);
    v.field("withRemoveTime", withRemoveTime);
    v.field("removeTime", removeTime);
}

std::string MissionPointerControl::checkContent() const {
    // Written as a negated comparison so that NaN is refused too; the bob divides by this value.
    if (!(moveTime > 0.0f) || !std::isfinite(moveTime))
        return "field 'moveTime': seconds of half a bob, more than 0";
    if (!std::isfinite(upMargin)) return "field 'upMargin': the height of the bob, a number";
    if (withRemoveTime && removeTime < 0)
        return "field 'removeTime': seconds before the pointer goes, 0 or more";
    return {};
}

void MissionPointerControl::onFirstFrame() {
    startSequence(PointerMoveCoro());
    if (withRemoveTime) callLater(&MissionPointerControl::ClearArrow, removeTime);
}

engine::Sequence MissionPointerControl::PointerMoveCoro() {
    if (!pointerObj) co_return;
    // The bob keeps its own reference, and takes both end points from the position at the start,
    // so they don't drift over repeated halves.
    engine::Ref<engine::SceneObject> arrow = pointerObj;
    const engine::vec3 start = arrow->transform().localPosition();
    const engine::vec3 top = start + engine::vec3(0, 1, 0) * upMargin;
    for (;;) {
        for (int half = 0; half < 2; ++half) {
            const engine::vec3 from = half == 0 ? start : top;
            const engine::vec3 to = half == 0 ? top : start;
            float u = 0.0f;
            do {
                // With moveTime 0.5 and frames of 0.2, u runs 0.2, 0.4, 0.6 and the clamped
                // fractions are 0.4, 0.8, 1; the surplus 0.1 is dropped.
                u += world().time().smoothFrameTime;
                // Tested after each wait, as the pointer may have been destroyed between frames.
                if (!arrow) co_return;
                arrow->transform().setLocalPosition(
                    engine::lerp(from, to, std::clamp(u / moveTime, 0.0f, 1.0f)));
                co_await engine::waitFrame();
            } while (u <= moveTime);
        }
    }
}

void MissionPointerControl::ClearArrow() {
    if (isTriggered) return;
    isTriggered = true;
    stopAllSequences();
    world().destroy(object());
}

void MissionPointerControl::onTriggerEnter(engine::Volume& other) {
    if (isTriggered) return;
    const engine::Body* body = other.attachedBody();
    // A volume belonging to a body is judged by the body's object, so the tag is needed there and
    // not on the volume's own object.
    const engine::SceneObject& who = body ? body->object() : other.object();
    if (who.tag == "Player") ClearArrow();
}

} // namespace farmstead
