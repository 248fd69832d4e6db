// A player's finger on the interface: each tap goes through the pointer's ray cast as a tap on
// the phone would. Points are in canvas units; the window must be a 9:16 portrait one (the
// tests use 540 x 960), which the canvas fills at the window's own scale.
#pragma once

#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "platform/sdl/PointerInput.h"
#include "support/HeadlessWorld.h"

#include <string>

namespace farmstead::testing {

class Finger {
public:
    explicit Finger(HeadlessWorld& w) : w_(w) {}

    // A press and release at the canvas point, then one frame for the interface to answer.
    void tap(engine::vec2 canvasPoint) {
        const float scale = static_cast<float>(w_.world().screen().width) / engine::kCanvasSize.x;
        const engine::vec2 at = canvasPoint * scale;
        pointer_.press(w_.world(), 1, at);
        pointer_.release(w_.world(), 1, at);
        w_.frames(1);
    }
    // A tap in the middle of a widget, as a player aims at a button.
    void tap(const engine::Component& widget) { tap(widget.getComponent<engine::UiRect>()->box().centre()); }
    void tap(const engine::SceneObject& widget) {
        tap(widget.getComponent<engine::UiRect>()->box().centre());
    }
    void tap(const std::string& widgetPath) { tap(w_.get<engine::UiRect>(widgetPath)); }

private:
    HeadlessWorld& w_;
    platform::PointerInput pointer_;
};

} // namespace farmstead::testing
