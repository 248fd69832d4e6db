// Routing follows the interface ray cast: the topmost widget under the pointer takes it,
// and the button it belongs to is found on it or above it in the tree. An open panel holds
// every press: only what lies on it is reached, and the joystick waits until it closes.
#include "platform/sdl/PointerInput.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>

namespace platform {

using namespace engine;

namespace {

Button* buttonOf(Component* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (auto* b = t->object().getComponent<Button>(); b && b->isActivated()) return b;
    return nullptr;
}

bool isInside(Component& hit, const Panel& panel) {
    for (Transform* t = &hit.transform(); t; t = t->parent())
        if (t == &panel.transform()) return true;
    return false;
}

} // namespace

Joystick* PointerInput::joystick(World& world) {
    // The scene's one on-screen stick, wherever it sits.
    auto* j = world.findFirst<Joystick>();
    return j && j->isActivated() ? j : nullptr;
}

void PointerInput::updatePointerState(World& world, vec2 screen) {
    world.input().pointerPosition = screen;
    world.input().pointerDown = !down_.empty();
}

void PointerInput::press(World& world, std::int64_t pointer, vec2 screen) {
    if (std::find(down_.begin(), down_.end(), pointer) == down_.end()) down_.push_back(pointer);
    updatePointerState(world, screen);
    const vec2 canvas = screenToCanvas(world, screen);
    const std::vector<Component*> hits = raycastInterface(world, canvas);
    Component* top = hits.empty() ? nullptr : hits.front();
    if (Panel* panel = topOpenPanel(world); panel && !(top && isInside(*top, *panel))) {
        // Behind an open panel nothing is reached, not even the ground: the press is the
        // panel's own press outside it (a drawer closes).
        panel->pressOutside();
        return;
    }
    if (top) {
        // The interface swallows the press even where no button is (a panel's background).
        if (Button* b = buttonOf(top)) buttons_.push_back({pointer, Ref<Button>(b)});
        return;
    }
    if (joystickPointer_) return; // a second finger on open ground leaves the stick alone
    if (Joystick* j = joystick(world)) {
        j->press(canvas);
        joystickPointer_ = pointer;
        heldJoystick_ = Ref<Joystick>(j);
        keyboardSteering_ = false;
    }
}

void PointerInput::move(World& world, std::int64_t pointer, vec2 screen) {
    updatePointerState(world, screen);
    if (joystickPointer_ == pointer)
        if (Joystick* j = heldJoystick_.get()) j->drag(screenToCanvas(world, screen));
}

void PointerInput::release(World& world, std::int64_t pointer, vec2 screen) {
    down_.erase(std::remove(down_.begin(), down_.end(), pointer), down_.end());
    updatePointerState(world, screen);
    if (joystickPointer_ == pointer) releaseJoystick();
    for (auto it = buttons_.begin(); it != buttons_.end();) {
        if (it->pointer != pointer) {
            ++it;
            continue;
        }
        // A click: the finger lifts inside the button it went down on.
        Button* b = it->button.get();
        it = buttons_.erase(it);
        if (!b) continue;
        const auto* rect = b->getComponent<UiRect>();
        if (rect && rect->box().contains(screenToCanvas(world, screen))) b->press();
    }
}

void PointerInput::releaseJoystick() {
    if (Joystick* j = heldJoystick_.get()) j->release();
    joystickPointer_.reset();
    heldJoystick_.reset();
}

void PointerInput::cancelAll(World& world) {
    releaseJoystick();
    buttons_.clear();
    down_.clear();
    world.input().pointerDown = false;
}

void PointerInput::keyboard(World& world, vec2 direction) {
    if (topOpenPanel(world)) {
        // A panel that opens under a held stick (one that opens by itself) lets the farmer stop.
        releaseJoystick();
        if (keyboardSteering_)
            if (Joystick* j = joystick(world)) j->setDeflection({0, 0});
        keyboardSteering_ = false;
        return;
    }
    if (joystickPointer_) return;
    const bool steering = direction.x != 0.0f || direction.y != 0.0f;
    if (!steering && !keyboardSteering_) return; // leave the stick to whoever else sets it
    if (Joystick* j = joystick(world)) j->setDeflection(steering ? glm::normalize(direction) : vec2(0, 0));
    keyboardSteering_ = steering;
}

const Button* PointerInput::heldButton() const {
    for (const Held& h : buttons_)
        if (const Button* b = h.button.get()) return b;
    return nullptr;
}

} // namespace platform
