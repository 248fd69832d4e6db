// Interface widgets as data on a portrait canvas of 1080 x 1920 reference units. The
// platform draws them and feeds presses; tests press buttons directly.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {

inline constexpr vec2 kCanvasSize{1080.0f, 1920.0f};

// Marks the root of an interface tree.
class Canvas : public Component {
public:
    int sortOrder = 0;
    void fields(FieldVisitor& v) override { v.field("sortOrder", sortOrder); }
};

struct UiBox {
    vec2 min{0, 0};
    vec2 max{0, 0};
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    vec2 centre() const { return (min + max) * 0.5f; }
};

// A rectangle anchored to a point of its parent's rectangle (the canvas for the topmost).
class UiRect : public Component {
public:
    vec2 anchor{0.5f, 0.5f};        // in the parent's rectangle, 0..1
    vec2 pivot{0.5f, 0.5f};         // in this rectangle, 0..1
    vec3 anchoredPosition{0, 0, 0}; // reference units from the anchor
    vec2 size{100, 100};

    void fields(FieldVisitor& v) override;
    // The rectangle in canvas units, origin at the bottom left.
    UiBox box() const;
};

class Image : public Component {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1.0f;
    bool raycastTarget = true;
    void fields(FieldVisitor& v) override;
};

class TextLabel : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 48.0f;
    bool world = false; // a label in the world (prices, counts) rather than on the canvas
    void fields(FieldVisitor& v) override;
};

class Button : public Component {
public:
    bool interactable = true;
    // Bound in content; run in order on every press.
    std::vector<Action> onClick;
    // For code that listens to a button.
    Event<> onPressed;

    void fields(FieldVisitor& v) override;
    // A press as the player makes it: nothing when not interactable or not active.
    bool press();
};

// A panel that, while shown, holds the player's attention: the world behind it takes no
// presses (the joystick does not start, whatever the finger lands on), a press outside it
// reaches nothing behind it but runs its own onPressOutside (a drawer closes), and the window
// dims everything behind it with the backdrop sprite in the backdrop colour.
class Panel : public Component {
public:
    std::string backdrop;               // sprite drawn over the whole window behind the panel
    Color backdropColor{0, 0, 0, 0};    // transparent: no backdrop
    std::vector<Action> onPressOutside; // bound in content

    void fields(FieldVisitor& v) override;
    // For buttons: a drawer opens, closes, or flips with one press.
    void show();
    void hide();
    void toggle();
    void pressOutside();
};

// The panel shown last in tree order (the one drawn on top), or null while none is open.
Panel* topOpenPanel(World& world);

// Everything under the pointer that takes hits, topmost first.
std::vector<Component*> raycastInterface(World& world, vec2 canvasPoint);
// Screen pixels (origin bottom left) to canvas units, for a canvas scaled to fit the screen.
vec2 screenToCanvas(const World& world, vec2 screenPoint);

} // namespace engine
