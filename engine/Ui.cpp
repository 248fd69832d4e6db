// Interface widgets: layout boxes, presses and the interface ray cast.
#include "engine/Ui.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

// Places interface rectangles on the reference canvas, runs the actions bound to buttons and
// panels, and finds what lies under a point. A screen point goes through screenToCanvas before
// raycastInterface, which tests it against the boxes that UiRect::box works out afresh from the
// parent chain on each call. Hit order and the choice of top panel both rest on the order in which
// the world visits its live objects.
void UiRect::fields(FieldVisitor& v) {
    v.field("anchor", anchor);
    v.field("pivot", pivot);
    v.field("anchoredPosition", anchoredPosition);
    v.field("size", size);
}

UiBox UiRect::box() const {
    UiBox parentBox{{0, 0}, kCanvasSize};
    // Ancestors without a UiRect are skipped. The nearest one with a UiRect resolves its own
    // ancestors by recursion, so the walk stops there.
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* r = p->object().getComponent<UiRect>()) {
            parentBox = r->box();
            break;
        }
    const vec2 anchorPoint = parentBox.min + (parentBox.max - parentBox.min) * anchor;
    // With the default anchor, pivot and size directly on the canvas, the anchor point is (540,
    // 960), the origin (490, 910) and the far corner (590, 1010).
    const vec2 origin = anchorPoint + vec2(anchoredPosition) - size * pivot;
    return {origin, origin + size};
}

void Image::fields(FieldVisitor& v) {
    v.field("sprite", sprite);
    v.field("color", color);
    v.field("fillAmount", fillAmount);
    v.field("raycastTarget", raycastTarget);
}

void TextLabel::fields(FieldVisitor& v) {
    v.field("text", text);
    v.field("color", color);
    v.field("fontSize", fontSize);
    v.field("world", world);
}

void Button::fields(FieldVisitor& v) {
    v.field("interactable", interactable);
    v.field("onClick", onClick);
}

bool Button::press() {
    if (!interactable || !isActivated()) return false;
    // An action may destroy this button, so self is tested before each further action and before
    // onPressed is raised.
    Ref<Button> self(this);
    for (std::size_t i = 0; i < onClick.size() && self; ++i) {
        Action& a = onClick[i];
        if (Component* target = a.target.get(); target && a.call) a.call(*target, a.argument);
    }
    if (self && !onPressed.empty()) onPressed.raise();
    // True means the press was accepted, even if no action had a live target.
    return true;
}

void Panel::fields(FieldVisitor& v) {
    v.field("backdrop", backdrop);
    v.field("backdropColor", backdropColor);
    v.field("onPressOutside", onPressOutside);
}

void Panel::show() {
    object().setActive(true);
}

void Panel::hide() {
    object().setActive(false);
}

void Panel::toggle() {
    object().setActive(!object().activeFlag());
}

void Panel::pressOutside() {
    if (!isActivated()) return;
    Ref<Panel> self(this);
    // The size is read again on each pass, since an action may change the list.
    for (std::size_t i = 0; i < onPressOutside.size() && self; ++i) {
        Action& a = onPressOutside[i];
        if (Component* target = a.target.get(); target && a.call) a.call(*target, a.argument);
    }
}

Panel* topOpenPanel(World& world) {
    Panel* top = nullptr;
    world.forEachLiveObject([&](SceneObject& o) {
        if (!o.isActiveInTree() || o.isDestroyed()) return;
        // Each match replaces the one before, so the last open panel visited wins.
        if (auto* p = o.getComponent<Panel>(); p && p->isActivated()) top = p;
    });
    return top;
}

std::vector<Component*> raycastInterface(World& world, vec2 canvasPoint) {
    std::vector<Component*> hits;
    world.forEachLiveObject([&](SceneObject& o) {
        if (!o.isActiveInTree()) return;
        auto* rect = o.getComponent<UiRect>();
        if (!rect) return;
        auto* image = o.getComponent<Image>();
        auto* button = o.getComponent<Button>();
        // A button that is not interactable still takes hits, so it blocks what lies beneath it.
        const bool takesHits =
            (image && image->isActivated() && image->raycastTarget) || (button && button->isActivated());
        // An object gives at most one hit, and its image stands for it whenever it has one.
        if (takesHits && rect->box().contains(canvasPoint))
            hits.push_back(image ? static_cast<Component*>(image) : button);
    });
    std::reverse(hits.begin(), hits.end()); // later in the tree is drawn on top
    return hits;
}

vec2 screenToCanvas(const World& world, vec2 screenPoint) {
    const Screen s = const_cast<World&>(world).screen();
    // The smaller ratio keeps the whole canvas visible. A 1080 x 2400 screen gives scale 1 and a
    // vertical offset of 240, so pixel (540, 1200) maps to (540, 960) and pixel y 0 to -240, off
    // the canvas.
    const float scale =
        std::min(static_cast<float>(s.width) / kCanvasSize.x, static_cast<float>(s.height) / kCanvasSize.y);
    const vec2 used = kCanvasSize * scale;
    const vec2 offset = (vec2(static_cast<float>(s.width), static_cast<float>(s.height)) - used) * 0.5f;
    return (screenPoint - offset) / scale;
}

} // namespace engine
