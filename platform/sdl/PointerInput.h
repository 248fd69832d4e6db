// Where a finger or the mouse goes: a press on the interface goes to the button under it
// (clicked when it lifts inside the same button), a press anywhere else grabs the floating
// joystick, which follows that finger until it lifts. While a panel is open (engine::Panel)
// only the panel takes presses and the stick does not start. The keyboard steers the stick
// while no finger holds it and no panel is open. Positions are screen pixels with the origin
// at the bottom left; the stick itself lives in canvas units.
#pragma once

#include "engine/Handle.h"
#include "engine/Joystick.h"
#include "engine/Math.h"
#include "engine/Ui.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class World;
}

namespace platform {

using engine::World;

using engine::Button;
using engine::Joystick;
using engine::Panel;
using engine::Ref;
using engine::vec2;

class PointerInput {
public:
    // The mouse counts as one more pointer.
    static constexpr std::int64_t kMouse = -1;

    void press(World& world, std::int64_t pointer, vec2 screen);
    void move(World& world, std::int64_t pointer, vec2 screen);
    void release(World& world, std::int64_t pointer, vec2 screen);
    // Every pointer lets go (the window lost the mouse, the game went to the background).
    void cancelAll(World& world);
    // Arrow keys and WASD as a direction (each component -1, 0 or 1); once per frame, which
    // is also when a panel that has opened lets go of a held stick.
    void keyboard(World& world, vec2 direction);

    // The button a pointer is holding down, for drawing it pressed.
    const Button* heldButton() const;
    bool holdsJoystick() const { return joystickPointer_.has_value(); }

private:
    struct Held {
        std::int64_t pointer;
        Ref<Button> button;
    };
    Joystick* joystick(World& world);
    void releaseJoystick();
    void updatePointerState(World& world, vec2 screen);

    std::vector<Held> buttons_;
    std::vector<std::int64_t> down_;
    std::optional<std::int64_t> joystickPointer_;
    Ref<Joystick> heldJoystick_;
    bool keyboardSteering_ = false;
};

} // namespace platform
