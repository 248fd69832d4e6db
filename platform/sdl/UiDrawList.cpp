// Canvas layout comes from UiRect boxes; on top of them the window poses what the clip
// players play, as the catalogue's clip looks say (a widget grows or lights up, a curtain
// sweeps across), and what the finger does (a held button dips), and dims buttons that
// cannot be pressed.
#include "platform/sdl/UiDrawList.h"

#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/PlayTracker.h"

#include "engine/ClipPlayer.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
namespace platform {

using namespace engine;

namespace {

// canvas' = canvas * scale + shift, carried down the tree.
struct Pose {
    // Scale is applied before shift: with scale 2 and shift -100, a point at 110 lands at 120.
    vec2 scale{1, 1};
    vec2 shift{0, 0};
    float dim = 1.0f;
    vec2 apply(vec2 p) const { return p * scale + shift; }
    // This pose after scaling by s about the point c.
    Pose scaledAbout(vec2 c, vec2 s) const {
        // The new scaling acts first and the old pose after it, so c stays where the old pose
        // already put it. From the identity pose with c at 100 and s of 2, the shift becomes -100:
        // 100 stays at 100 and 110 moves to 120.
        Pose p = *this;
        p.shift = (c * (vec2(1.0f) - s)) * scale + shift;
        p.scale = s * scale;
        return p;
    }
};

// Runs from 0 at t = 0 to 1 at t = 1, but passes its goal on the way, reaching about 1.10 near t =
// 0.58 before it settles. Callers must accept values above 1.
float easeOutBack(float t) {
    const float c = 1.7f, u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float eased(ClipLook::Ease ease, float t) {
    switch (ease) {
    case ClipLook::Ease::Smooth:
        return smooth(t);
    case ClipLook::Ease::Back:
        return easeOutBack(t);
    case ClipLook::Ease::Linear:
        break;
    }
    return t;
}

// What a clip player's current clip does to its widget: the scale and highlight run over the
// clip and hold their end values once it has played; a sweep shows only while it plays.
struct ClipPose {
    float scale = 1.0f;
    float highlight = 0.0f;
    const ClipLook* sweep = nullptr;
    float progress = 0.0f;
};

// Turns the seconds since the clip started into a pose. A player with no current clip, or a clip
// without a look, gets the neutral pose: scale 1, no highlight, no sweep.
ClipPose poseOf(const Catalogue& catalogue, const ClipPlayer& player, double since) {
    ClipPose pose;
    const std::string& clip = player.current();
    if (clip.empty()) return pose;
    const ClipLook* look = catalogue.clipLook(clip);
    if (!look) return pose;
    const bool playing = player.isPlaying();
    // A clip of no length counts as already finished, which also avoids dividing by zero.
    const float t =
        player.clipLength > 0 ? std::clamp(static_cast<float>(since) / player.clipLength, 0.0f, 1.0f) : 1.0f;
    pose.progress = playing ? t : 1.0f;
    const float k = eased(look->ease, pose.progress);
    pose.scale = look->scaleFrom + (look->scaleTo - look->scaleFrom) * k;
    // The highlight follows plain progress, not the eased value, so a Back ease can overshoot the
    // scale without pushing the highlight past its end value.
    pose.highlight = look->highlightFrom + (look->highlightTo - look->highlightFrom) * pose.progress;
    if (look->sweep && playing) pose.sweep = look;
    return pose;
}

float luminance(Color c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// The step at i == size closes the last row, so an empty text gives one empty row and "a\n" gives
// two. The rows are views into the caller's text and must not outlive it.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Walks one canvas tree depth first, parents before children, appending quads to the list in
// painting order: what is added later lies on top. It holds references and the held button's
// pointer only for the length of the walk.
struct CanvasWalker {
    UiDrawList& list;
    const Catalogue& catalogue;
    const CanvasFit& fit;
    const FontAtlas& font;
    PlayTracker& plays;
    const Button* held;
    double now;

    // The pose is taken by value, so what a widget adds reaches its own subtree but not its
    // siblings. An object without an activated UiRect draws nothing itself and hands its parent's
    // pose on unchanged; an inactive or destroyed one ends the walk for its whole subtree.
    void visit(Transform& t, Pose pose) {
        SceneObject& o = t.object();
        if (!o.isActiveInTree() || o.isDestroyed()) return;
        if (auto* rect = o.getComponent<UiRect>(); rect && rect->isActivated()) {
            const UiBox box = rect->box();
            vec2 scale = vec2(t.localScale());
            ClipPose clip;
            if (auto* player = o.getComponent<ClipPlayer>()) {
                clip = poseOf(catalogue, *player, plays.sinceClipPlay(*player, now));
                scale *= clip.scale;
            }
            auto* button = o.getComponent<Button>();
            if (button && button == held) scale *= 0.93f;
            // Scaling is about the box's centre, so a held button shrinks in place and its
            // children shrink with it.
            if (scale != vec2(1.0f)) pose = pose.scaledAbout(box.centre(), scale);
            // Dimming multiplies down the tree: a disabled button inside another disabled one is
            // drawn at 0.75 * 0.75 = 0.5625 brightness.
            if (button && button->isActivated() && !button->interactable) pose.dim *= 0.75f;
            // The backdrop has to be added before the panel's own images, or it would dim the
            // panel along with what lies behind it.
            if (auto* panel = o.getComponent<Panel>(); panel && panel->isActivated()) backdrop(*panel);
            draw(o, box, pose, clip);
            if (clip.sweep) curtain(clip);
        }
        for (Transform* child : t.children()) visit(*child, pose);
    }

    void draw(SceneObject& o, const UiBox& box, const Pose& pose, const ClipPose& clip) {
        // Images and labels share the widget's one box and are drawn in component order. Dimming
        // touches only the colour channels, so alpha is kept and a dimmed widget does not turn
        // see-through.
        const vec2 min = fit.toScreen(pose.apply(box.min)), max = fit.toScreen(pose.apply(box.max));
        for (const auto& c : o.components()) {
            if (!c->isActivated()) continue;
            if (auto* image = dynamic_cast<Image*>(c.get())) {
                Color color = image->color;
                color = Color(vec3(color) * pose.dim, color.w);
                list.sprite(catalogue.sprite(image->sprite), min, max, color, image->fillAmount,
                            clip.highlight);
            } else if (auto* label = dynamic_cast<TextLabel*>(c.get()); label && !label->world) {
                Color color(vec3(label->color) * pose.dim, label->color.w);
                // The font size follows the vertical scale alone; a horizontal squeeze reaches the
                // text only through the narrower box that it must fit.
                const float size = label->fontSize * fit.scale * pose.scale.y;
                list.text(font, label->text, min, max, size, color);
            }
        }
    }

    // Everything drawn so far, the world included, is dimmed behind an open panel: the whole
    // window, the letterbox bars too.
    void backdrop(const Panel& panel) {
        if (panel.backdrop.empty() || panel.backdropColor.w <= 0.0f) return;
        list.sprite(catalogue.sprite(panel.backdrop), {0, 0}, fit.screen, panel.backdropColor);
    }

    // A bank of puffs that crosses the whole screen, covering it halfway through.
    void curtain(const ClipPose& clip) {
        const ClipLook& look = *clip.sweep;
        const SpriteRecipe& body = catalogue.sprite(look.sweepBody);
        const SpriteRecipe& puff = catalogue.sprite(look.sweepPuff);
        const vec2 s = fit.screen;
        // The centre travels from 2.2 to -1.2 screen widths, or back. On a screen 1000 wide the
        // bank reaches at most 1068 to either side of its centre, so it begins and ends out of
        // sight; halfway the centre is at 500 and the body spans -150 to 1150.
        const float from = s.x * 0.5f + s.x * 1.7f, to = s.x * 0.5f - s.x * 1.7f;
        const float e = smooth(clip.progress);
        const float cx = look.sweepToLeft ? from + (to - from) * e : to + (from - to) * e;
        const float half = s.x * 0.65f, r = s.x * 0.24f;
        const Color white = look.sweepColor;
        list.sprite(body, {cx - half, -r}, {cx + half, s.y + r}, white);
        int row = 0;
        // Rows are 1.1 r apart while the smallest large puff is 1.9 r tall, so neighbours overlap
        // without gaps. Shifting by row % 2 and sizing by row % 3 repeats only every six rows,
        // which keeps the edge ragged.
        for (float y = -r * 0.5f; y < s.y + r; y += r * 1.1f, ++row) {
            const float wobble = (row % 2 ? 0.35f : -0.1f) * r;
            for (float side : {-1.0f, 1.0f}) {
                const vec2 c(cx + side * (half + wobble), y);
                const float rr = r * (row % 3 == 0 ? 1.15f : 0.95f);
                list.sprite(puff, c - rr, c + rr, white);
                const vec2 c2 = c + vec2(side * r * 0.7f, r * 0.45f);
                list.sprite(puff, c2 - rr * 0.6f, c2 + rr * 0.6f, white);
            }
        }
    }
};

} // namespace

void UiDrawList::sprite(const SpriteRecipe& sprite, vec2 min, vec2 max, Color color, float fill,
                        float highlight) {
    // Written as a negated comparison so that a box with NaN corners is dropped too, not just an
    // empty or inverted one.
    if (!(max.x > min.x && max.y > min.y) || color.w <= 0.0f || sprite.count <= 0) return;
    float margin = 0.0f;
    // The quad grows by the margin on every side, and the margin travels with it in the last
    // vector. A share of 0.1 on a 200 by 80 box gives 8, before the recipe's limits are applied.
    if (sprite.marginShare > 0.0f) {
        margin = std::clamp(sprite.marginShare * std::min(max.x - min.x, max.y - min.y), sprite.marginMin,
                            sprite.marginMax);
        min -= margin;
        max += margin;
    }
    const float f = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 1.0f;
    const vec4 recipe(static_cast<float>(sprite.first), static_cast<float>(sprite.count), sprite.softness,
                      sprite.stretch ? 1.0f : 0.0f);
    // The last vector starts with 1 for a sprite and 0 for a glyph; the second vector holds recipe
    // data in the one case and atlas coordinates in the other.
    quads_.push_back({vec4(min, max), recipe, color, vec4(1, f, margin, highlight)});
}

void UiDrawList::text(const FontAtlas& font, std::string_view text, vec2 min, vec2 max, float size,
                      Color color, float outline) {
    if (text.empty() || !(size > 1.0f) || !std::isfinite(size) || color.w <= 0.0f) return;
    const std::vector<std::string_view> rows = lines(text);
    float widest = 0.0f;
    for (std::string_view row : rows) widest = std::max(widest, font.lineWidth(row, size));
    const float room = (max.x - min.x) * 0.98f;
    // All rows shrink together, by the widest. In a box 200 wide the room is 196: a row of 392
    // halves the size, while one of 980 stops at 0.4 and runs past the box.
    if (widest > room && room > 0.0f) size *= std::max(room / widest, 0.4f);
    const float lineHeight = font.lineHeight(size);
    const vec2 centre = (min + max) * 0.5f;
    // Centres the block of rows vertically, with y pointing up. Two rows of height 20 and ascent
    // 15 around 100 get baselines at 105 and 85.
    float baseline = centre.y + lineHeight * static_cast<float>(rows.size()) * 0.5f - font.ascent(size);
    // Light text carries a dark outline, so it reads on light and dark ground alike.
    if (outline < 0.0f) outline = luminance(color) > 0.5f ? kCanvasOutline : 0.0f;
    outline = std::clamp(outline, 0.0f, kWidestOutline);
    for (std::string_view row : rows) {
        // The buffer is kept between rows to reuse its memory; without the clear, each row would
        // draw the earlier rows' glyphs again.
        scratch_.clear();
        const float width = font.lineWidth(row, size);
        font.layoutLine(row, size, {centre.x - width * 0.5f, baseline}, scratch_);
        for (const GlyphQuad& g : scratch_)
            quads_.push_back({vec4(g.min, g.max), vec4(g.uvMin.x, g.uvMax.y, g.uvMax.x, g.uvMin.y), color,
                              vec4(0, outline, 0, 0)});
        baseline -= lineHeight;
    }
}

void UiDrawList::gatherCanvases(World& world, const CanvasFit& fit, const FontAtlas& font, PlayTracker& plays,
                                const Button* heldButton, const Joystick* stick) {
    // Added before any canvas, so the interface is painted over the joystick.
    if (stick && stick->isActivated()) joystick(*stick, fit);
    std::vector<std::pair<int, Transform*>> canvases;
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (Transform* root : scene->roots()) {
            // A canvas is the root of an interface tree; it may sit anywhere in the scene.
            std::vector<Transform*> stack{root};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                if (!t->object().isActiveInTree()) continue;
                if (auto* c = t->object().getComponent<Canvas>(); c && c->isActivated()) {
                    canvases.emplace_back(c->sortOrder, t);
                    // The search stops at a canvas, so one nested inside it is drawn as part of
                    // the outer tree and its own sortOrder has no effect.
                    continue;
                }
                // Children are pushed in reverse so that the first is popped first. Canvases are
                // thus found in tree order, which the stable sort keeps for equal sortOrder; on
                // such a tie the persistent scene is painted over the active one.
                for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
            }
        }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CanvasWalker walker{*this, *catalogue_, fit, font, plays, heldButton, world.time().gameSeconds};
    for (auto& [order, t] : canvases) walker.visit(*t, Pose{});
}

void UiDrawList::gatherWorldLabels(const std::vector<WorldLabel>& labels, const CameraView& view,
                                   const FontAtlas& font) {
    for (const WorldLabel& l : labels) {
        const auto screen = view.toScreen(l.position);
        if (!screen) continue;
        // A label of 0.5 world units where a unit covers 80 pixels is 40 pixels high. Those under
        // 3 pixels or taller than the screen are skipped.
        const float size = l.worldSize * view.pixelsPerUnit(l.position);
        if (size < 3.0f || size > view.screen.y) continue;
        const vec2 c(*screen);
        // The box is eight screens wide so that the fitting in text() practically never shrinks a
        // label; its height serves only to centre the row on the point.
        const vec2 half(view.screen.x * 4.0f, size);
        // Over grass, sand and roads alike a world label is light on a dark outline.
        text(font, l.text, c - half, c + half, size, l.color, kWorldOutline);
    }
}

void UiDrawList::joystick(const Joystick& stick, const CanvasFit& fit) {
    if (!stick.isHeld()) return;
    // The range is at least 8 canvas units, so a tiny or zero setting still gives a visible base.
    // A range of 100 at a fit scale of 1.5 draws a base of radius 150 and a knob of radius 63.
    const float range = std::max(stick.handleRange, 8.0f) * fit.scale;
    const vec2 base = fit.toScreen(stick.basePosition()), knob = fit.toScreen(stick.knobPosition());
    sprite(catalogue_->sprite(catalogue_->joystickBase()), base - range, base + range, Color(1, 1, 1, 1));
    const float r = range * 0.42f;
    sprite(catalogue_->sprite(catalogue_->joystickKnob()), knob - r, knob + r, Color(1, 1, 1, 0.95f));
}

} // namespace platform
