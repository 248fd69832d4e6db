// The physics world. Each step: dynamic bodies integrate (gravity, drag), are pushed out of
// solid volumes that do not move on their own (no body, or a kinematic one) and rest on the
// ground at y = 0; then trigger contacts are compared with the last step's. The hooks go out
// after the step, once bodies and volumes stand where the step left them: first the exits,
// then the enters and stays, pair by pair in the creation order of their volumes (the pair
// with the oldest volume first; in a pair, the older volume's side first).
//
// Broadphase: volumes without a body stand still unless the game moves them, so they live in
// a uniform grid over x/z (cells of kCellSize, a volume spanning too many cells goes on a short
// list that every query checks). Such a volume is never looked at while it stands still: its
// transform (or one above it) says when its world pose goes stale, and its shape fields and
// trigger flag say when they are written; only then is it placed again, at the next step or
// overlapBox. The layer is read where a pair's shapes meet. The few volumes that belong to
// bodies are placed anew whenever they move; each remembers the still volumes within a short
// reach of it and asks the grid again only once it leaves that reach or the grid changed. They
// meet each other in a sweep along x, where one of them is a trigger. A hook is delivered only
// to a side whose objects hold a component with that hook, so stays nobody listens to cost no
// more than the walk past them. The cost of a step grows with the bodies and the pairs near
// them, not with still volumes.
//
// Shapes: spheres and capsules are segments with a radius; boxes are oriented. Box against
// box is an oriented separating-axis test (15 axes); every other pair goes by the closest
// points of segments, or of a segment and a box. Touching counts as overlapping. A trigger pair
// whose two shapes stand bit for bit as they stood at the last step keeps that step's answer.
//
// Rules worth knowing:
// - A body's own volumes never meet each other, neither for pushing out nor for triggers.
// - Removing a volume (disabled, its object deactivated or destroyed) ends its contacts at
//   once, from its onDeactivate, while both volumes still exist: the side that remains hears
//   the exit with the removed volume as the argument, and the removed side hears it only where
//   its components are still active and its object is not being destroyed.
// - A volume on an object that is being destroyed takes no further part: its contacts end on
//   the next step, or when the destroy is carried out, whichever comes first.
// - A side hears an exit only after it heard the enter: when a hook on one side ends the
//   contact during the enter, the other side hears nothing of it.
// - A still volume moved, resized or turned by hand shows at the next step or overlapBox; the
//   physics learns of it as it happens rather than by looking.
// - A disabled body moves nothing, but its volumes still belong to it: they are not obstacles
//   and they count as "on a body" for triggers.
#include "engine/Physics.h"

#include "engine/Body.h"
#include "engine/BoxVolume.h"
#include "engine/CapsuleVolume.h"
#include "engine/SceneObject.h"
#include "engine/SphereVolume.h"
#include "engine/Volume.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace engine {
namespace {

using Shape = Volume::WorldShape;

// Touching counts as overlapping; this much slack keeps turned shapes that touch from
// flickering between the two.
constexpr float kTouch = 1e-5f;
// Less than this is not worth pushing out of: a body resting against a wall stays there.
constexpr float kMinDepth = 1e-6f;
constexpr float kCellSize = 4.0f;
constexpr long kMaxCellsPerVolume = 256;
constexpr int kMaxSubsteps = 8;
constexpr int kSeparationPasses = 4;

// Where to move the first shape, and how far, so it no longer overlaps the second.
struct Push {
    vec3 normal{0, 1, 0};
    float depth = 0;
};

bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isRound(const Shape& s) {
    return s.shape != Volume::Shape::Box;
}

// The closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
void closestOnSegments(vec3 p1, vec3 q1, vec3 p2, vec3 q2, vec3& c1, vec3& c2) {
    const float eps = 1e-12f;
    const vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Some direction across both segments, for round shapes whose cores meet.
vec3 fallbackNormal(const Shape& x, const Shape& y) {
    const vec3 across = glm::cross(x.b - x.a, y.b - y.a);
    if (glm::dot(across, across) > 1e-12f) return glm::normalize(across);
    const vec3 along = glm::dot(y.b - y.a, y.b - y.a) > 1e-12f ? y.b - y.a : x.b - x.a;
    if (glm::dot(along, along) > 1e-12f) {
        const vec3 n = glm::cross(glm::normalize(along), vec3(0, 1, 0));
        if (glm::dot(n, n) > 1e-6f) return glm::normalize(n);
        return vec3(1, 0, 0);
    }
    return vec3(0, 1, 0);
}

bool roundVsRound(const Shape& x, const Shape& y, Push* out) {
    vec3 cx, cy;
    closestOnSegments(x.a, x.b, y.a, y.b, cx, cy);
    const vec3 d = cx - cy;
    const float dist = glm::length(d);
    const float reach = x.radius + y.radius;
    if (dist > reach + kTouch) return false;
    if (out) {
        out->normal = dist > 1e-6f ? d / dist : fallbackNormal(x, y);
        out->depth = reach - dist;
    }
    return true;
}

vec3 toBox(const Shape& box, vec3 p) {
    const vec3 d = p - box.center;
    return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

vec3 fromBox(const Shape& box, vec3 dir) {
    return box.axes[0] * dir.x + box.axes[1] * dir.y + box.axes[2] * dir.z;
}

// A round shape against a box: the point of the segment nearest the box (the distance to a
// box is convex along a segment, so a golden-section search finds it), then the push away
// from the box's nearest point; a segment that reaches into the box leaves through the face
// that lets it out soonest.
bool roundVsBox(const Shape& round, const Shape& box, Push* out) {
    const vec3 a = toBox(box, round.a), b = toBox(box, round.b);
    const vec3 h = box.halfExtents;
    auto gap = [&](float t) {
        const vec3 p = a + (b - a) * t;
        const vec3 d = p - glm::clamp(p, -h, h);
        return glm::dot(d, d);
    };
    // The point chosen below is never further from the box than the first end (nor than the
    // last, once there is a search), so an end within reach answers a question that wants no
    // push.
    const bool search = glm::dot(b - a, b - a) > 1e-12f;
    if (!out) {
        const float reach = round.radius + kTouch;
        if (std::sqrt(gap(0)) <= reach || (search && std::sqrt(gap(1)) <= reach)) return true;
    }
    float t = 0;
    if (search) {
        constexpr float kGolden = 0.6180340f;
        float lo = 0, hi = 1;
        float m1 = hi - kGolden * (hi - lo), m2 = lo + kGolden * (hi - lo);
        float f1 = gap(m1), f2 = gap(m2);
        for (int i = 0; i < 40; ++i) {
            if (f1 <= f2) {
                hi = m2;
                m2 = m1;
                f2 = f1;
                m1 = hi - kGolden * (hi - lo);
                f1 = gap(m1);
            } else {
                lo = m1;
                m1 = m2;
                f1 = f2;
                m2 = lo + kGolden * (hi - lo);
                f2 = gap(m2);
            }
        }
        t = (lo + hi) * 0.5f;
        if (gap(0) <= gap(t)) t = 0;
        if (gap(1) < gap(t)) t = 1;
    }
    const vec3 p = a + (b - a) * t;
    const vec3 d = p - glm::clamp(p, -h, h);
    const float dist = glm::length(d);
    if (dist > round.radius + kTouch) return false;
    if (!out) return true;
    if (dist > 1e-6f) {
        out->normal = fromBox(box, d / dist);
        out->depth = round.radius - dist;
        return true;
    }
    float best = std::numeric_limits<float>::max();
    vec3 n{0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(a[i], b[i]) - round.radius;
        const float hi = std::max(a[i], b[i]) + round.radius;
        vec3 e{0, 0, 0};
        e[i] = 1;
        if (h[i] - lo < best) {
            best = h[i] - lo;
            n = e;
        }
        if (hi + h[i] < best) {
            best = hi + h[i];
            n = -e;
        }
    }
    out->normal = fromBox(box, n);
    out->depth = best;
    return true;
}

// Oriented boxes: the separating-axis test over both boxes' faces and the crosses of their
// edges. Edge axes win the push only when clearly shallower, so boxes slide along faces.
bool boxVsBox(const Shape& p, const Shape& q, Push* out) {
    const vec3 between = p.center - q.center;
    float best = std::numeric_limits<float>::max();
    vec3 bestAxis{0, 1, 0};
    auto tryAxis = [&](vec3 axis, bool edge) {
        const float len = glm::length(axis);
        if (len < 1e-6f) return true;
        axis /= len;
        float rp = 0, rq = 0;
        for (int i = 0; i < 3; ++i) {
            rp += p.halfExtents[i] * std::abs(glm::dot(p.axes[i], axis));
            rq += q.halfExtents[i] * std::abs(glm::dot(q.axes[i], axis));
        }
        const float dist = glm::dot(between, axis);
        const float overlap = rp + rq - std::abs(dist);
        if (overlap < -kTouch) return false;
        const float rank = edge ? overlap * 1.05f + 1e-4f : overlap;
        if (rank < best) {
            best = rank;
            bestAxis = dist < 0 ? -axis : axis;
            if (out) out->depth = overlap;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!tryAxis(p.axes[i], false) || !tryAxis(q.axes[i], false)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!tryAxis(glm::cross(p.axes[i], q.axes[j]), true)) return false;
    if (out) out->normal = bestAxis;
    return true;
}

// Two boxes that share a point lying inside both, clear of their faces by far more than rounding
// could make up, overlap along every axis the test above tries: along any axis each box reaches
// past that point. So the test would say yes, and is spared. The point tried is the one of the
// first box nearest the second's centre, kept that far inside the first. A value that is not a
// number fails a comparison here and goes to the full test.
bool shareDeepPoint(const Shape& p, const Shape& q) {
    float size = 1.0f;
    for (int i = 0; i < 3; ++i) size = std::max({size, std::abs(p.center[i]), std::abs(q.center[i])});
    size += p.halfExtents.x + p.halfExtents.y + p.halfExtents.z + q.halfExtents.x + q.halfExtents.y +
            q.halfExtents.z;
    const float clear = 1e-4f * size;
    const vec3 h = p.halfExtents - vec3(clear);
    if (!(h.x >= 0 && h.y >= 0 && h.z >= 0)) return false;
    const vec3 at = p.center + fromBox(p, glm::clamp(toBox(p, q.center), -h, h));
    const vec3 d = toBox(q, at);
    return std::abs(d.x) <= q.halfExtents.x - clear && std::abs(d.y) <= q.halfExtents.y - clear &&
           std::abs(d.z) <= q.halfExtents.z - clear;
}

bool shapesOverlap(const Shape& x, const Shape& y, Push* out) {
    if (isRound(x) && isRound(y)) return roundVsRound(x, y, out);
    if (isRound(x)) return roundVsBox(x, y, out);
    if (isRound(y)) {
        const bool hit = roundVsBox(y, x, out);
        if (hit && out) out->normal = -out->normal;
        return hit;
    }
    if (!out && (shareDeepPoint(x, y) || shareDeepPoint(y, x))) return true;
    return boxVsBox(x, y, out);
}

bool finite(const Aabb& b) {
    return finite(b.min) && finite(b.max);
}

// Being destroyed, or under something that is: destroyNow marks only the top of the tree
// before its hooks run.
bool doomed(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->object().isDestroyed()) return true;
    return false;
}

bool takesHooks(const Component& c) {
    return c.isActivated() && c.object().isActiveInTree() && !doomed(c.object());
}

enum class Hook { Enter, Stay, Exit };

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// The grid's cells by their key, in one open-addressed table (linear probing, kept at most half
// full, and closed up behind an erased cell), so finding a cell is a hash and a probe or two.
template <class List>
class CellTable {
public:
    List* find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            if (slots_[i].key == key) return &slots_[i].list;
            if (slots_[i].key == kFree) return nullptr;
        }
    }
    List& operator[](std::uint64_t key) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = home(key);
        for (; slots_[i].key != kFree; i = (i + 1) & mask())
            if (slots_[i].key == key) return slots_[i].list;
        slots_[i].key = key;
        ++used_;
        return slots_[i].list;
    }
    void erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t i = home(key);
        for (; slots_[i].key != key; i = (i + 1) & mask())
            if (slots_[i].key == kFree) return;
        // Each cell after the hole that could sit in it moves up, so no probe stops short.
        for (std::size_t j = (i + 1) & mask(); slots_[j].key != kFree; j = (j + 1) & mask()) {
            const std::size_t want = home(slots_[j].key);
            if (((j - want) & mask()) >= ((j - i) & mask())) {
                slots_[i].key = slots_[j].key;
                slots_[i].list = std::move(slots_[j].list);
                i = j;
            }
        }
        slots_[i].key = kFree;
        slots_[i].list = List{};
        --used_;
    }
    std::size_t size() const { return used_; }
    template <class F>
    void forEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.key != kFree) f(s.key, s.list);
    }

private:
    // No cell has this key: a cell's x is never as low as the lowest 32-bit number.
    static constexpr std::uint64_t kFree = 0x8000000000000000ull;
    struct Slot {
        std::uint64_t key = kFree;
        List list;
    };
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.clear();
        slots_.resize(old.empty() ? 64 : old.size() * 2);
        used_ = 0;
        for (Slot& s : old)
            if (s.key != kFree) (*this)[s.key] = std::move(s.list);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Whether two shapes overlap, as the last step found it, by the stamps of the two shapes: a
// stamp stands for one shape bit for bit, so a pair whose shapes both stand as they stood is
// not tested again. What a step asks is kept for the next one; the rest is dropped.
class OverlapMemo {
public:
    template <class Test>
    bool get(std::uint64_t a, std::uint64_t b, Test&& test) {
        if (const Entry* e = find(last_, a, b)) return keep(a, b, e->overlap);
        return keep(a, b, test());
    }
    // What this step asked becomes what the next one looks in.
    void nextStep() {
        std::swap(last_, now_);
        for (std::size_t i : now_.used) now_.slots[i].a = kFree;
        now_.used.clear();
    }

private:
    static constexpr std::uint64_t kFree = ~0ull; // no stamp gets this far
    struct Entry {
        std::uint64_t a = kFree, b = 0;
        bool overlap = false;
    };
    struct Table {
        std::vector<Entry> slots;
        std::vector<std::size_t> used;
    };
    static std::size_t home(const Table& t, std::uint64_t a, std::uint64_t b) {
        const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h >> 32) & (t.slots.size() - 1);
    }
    static const Entry* find(const Table& t, std::uint64_t a, std::uint64_t b) {
        if (t.slots.empty()) return nullptr;
        for (std::size_t i = home(t, a, b);; i = (i + 1) & (t.slots.size() - 1)) {
            const Entry& e = t.slots[i];
            if (e.a == kFree) return nullptr;
            if (e.a == a && e.b == b) return &e;
        }
    }
    bool keep(std::uint64_t a, std::uint64_t b, bool overlap) {
        if ((now_.used.size() + 1) * 2 > now_.slots.size()) grow();
        std::size_t i = home(now_, a, b);
        for (; now_.slots[i].a != kFree; i = (i + 1) & (now_.slots.size() - 1))
            if (now_.slots[i].a == a && now_.slots[i].b == b) return overlap;
        now_.slots[i] = {a, b, overlap};
        now_.used.push_back(i);
        return overlap;
    }
    void grow() {
        Table old = std::move(now_);
        now_ = Table{};
        now_.slots.resize(old.slots.empty() ? 64 : old.slots.size() * 2);
        for (std::size_t i : old.used) keep(old.slots[i].a, old.slots[i].b, old.slots[i].overlap);
    }
    Table last_, now_;
};

} // namespace

struct Physics::Impl {
    // A registered volume and what the physics last saw of it. Its trigger flag and layer are
    // read from the volume where they are needed; the shape is kept, and looked at again only
    // when the volume, its object or a parent says it changed.
    struct Slot {
        Ref<Volume> ref;
        Volume* volume = nullptr; // a volume leaves, or is forgotten, before it goes
        std::uint64_t order = 0;
        bool live = false;
        bool queued = false; // waits on the list of volumes to look at afresh
        bool hasBody = false;
        bool trigger = false;           // as of the last look: the volume says when it changes
        std::uint64_t bodyEpoch = 0;    // treeEpoch once the body below was found; see forgetBody
        std::uint64_t bodyReleased = 0; // the handles released by then
        bool moved = false;             // on a body, and its pose changed since it was last placed
        bool drifted = false;           // its shape was moved by a step without its pose following
        Ref<Body> body;
        Body* bodyNow = nullptr;     // the body as of the last refresh; no hook runs until it is used
        std::uint32_t doomStamp = 0; // the step that last asked whether its object is going
        bool doomed = false;
        // The trigger hooks any component of its object or its body's object has, kept while no
        // handle went, no component came to either object and the tree stood still. (Kept beside
        // the fields above: a delivery reads them all, and little else of the slot.)
        TriggerHookSet hears = allTriggerHooks;
        std::uint64_t hearsReleased = 0, hearsTree = 0;
        std::size_t hearsOwn = 0, hearsBody = 0;
        const Body* hearsVia = nullptr;
        Shape shape;
        // Stands for `shape` bit for bit: a new one whenever it is found changed (see restamp).
        std::uint64_t stamp = 0;
        Shape stamped; // the shape the stamp stands for
        Aabb box;
        bool inGrid = false;
        bool big = false;
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        // On a body: the still volumes whose bounds meet `reach`, a box around the bounds, as the
        // grid stood at `nearbyEpoch`; while the bounds stay inside it, no cell is looked at.
        struct Near {
            Aabb box; // as the grid holds it: good while the grid stands
            std::uint32_t slot;
        };
        std::vector<Near> nearby;
        Aabb reach;
        std::uint64_t nearbyEpoch = 0;
    };

    struct Contact {
        Ref<Volume> a, b; // a has the lower creation order
        // Which sides have heard the enter: a hook on one side may end the contact before the
        // other side hears of it, and then that side hears nothing at all.
        bool toldA = false, toldB = false;
    };

    // The contacts in pair order, in one vector: a step walks them in order and a start or an
    // end is rare, so a move of the few after it costs less than a tree's nodes and hops.
    class ContactList {
    public:
        using Entry = std::pair<PairKey, Contact>;
        using iterator = std::vector<Entry>::iterator;
        iterator begin() { return list_.begin(); }
        iterator end() { return list_.end(); }
        iterator lower_bound(const PairKey& key) {
            return std::lower_bound(list_.begin(), list_.end(), key,
                                    [](const Entry& e, const PairKey& k) { return e.first < k; });
        }
        iterator find(const PairKey& key) {
            const iterator it = lower_bound(key);
            return it != list_.end() && it->first == key ? it : list_.end();
        }
        bool contains(const PairKey& key) { return find(key) != list_.end(); }
        // `at` is where the key belongs, as a walk in order found it; checked all the same.
        iterator emplace_hint(iterator at, const PairKey& key, const Contact& contact) {
            const bool fits =
                (at == list_.begin() || std::prev(at)->first < key) && (at == list_.end() || key < at->first);
            return list_.insert(fits ? at : lower_bound(key), Entry{key, contact});
        }
        void erase(iterator it) { list_.erase(it); }

    private:
        std::vector<Entry> list_;
    };

    struct Current {
        PairKey key;
        Ref<Volume> a, b;
        Volume* va; // good while no handle has gone since the step
        Volume* vb;
    };

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::vector<std::uint32_t> bodySlots; // as of the last refresh, in creation order
    std::vector<std::uint32_t> queue;     // volumes without a body that said they changed
    std::vector<std::uint32_t> scratchSlots;
    // Reused from step to step, so a step allocates nothing once the scene has settled.
    struct BodySolid {
        Body* body;
        std::uint32_t slot;
    };
    std::vector<BodySolid> solidsByBody;
    std::uint64_t moveStep = 0; // counts the steps that moved bodies: see solidsOf
    std::vector<std::uint32_t> solidSlots, kinematic, nearScratch, sweepScratch;
    std::vector<Current> spareNow;
    struct SortKey {
        PairKey key;
        std::uint32_t at;
    };
    std::vector<SortKey> sortKeys;
    std::vector<Current> sorted;
    std::vector<PairKey> spareEnded;
    // Counts contacts ever ended, so a delivery looks its contact up again only when one was.
    std::uint64_t endedCount = 0;
    // Counts contacts ever started by a delivery; with the ended ones, says when the list changed.
    std::uint64_t startedCount = 0;
    std::uint64_t contactsEpoch() const { return endedCount + startedCount; }
    // A volume's body, once found, is kept as long as its slot holds this and the body lives:
    // a change of the tree above it, or a new body there, clears it (see forgetBody).
    static constexpr std::uint64_t treeEpoch = 1;
    std::vector<const Transform*> treeWalk;
    const Physics* owner = nullptr;
    // The components a hook goes to, for every delivery under way: a hook that delivers again
    // stacks its own above, so nothing is allocated per pair.
    struct Target {
        Component* component;
        Ref<Component> ref;
    };
    std::vector<Target> targetStack;
    std::uint32_t doomStamp = 0;
    std::vector<Ref<Body>> bodies; // active and enabled, in the order they came
    ContactList contacts;
    // What the last step found, for the hooks after it: the contacts that ended, then every
    // pair that overlaps, in pair order.
    std::vector<PairKey> endedAtStep;
    std::uint64_t releasedAtStep = 0;
    std::vector<Current> overlappingAtStep;
    bool undelivered = false;
    // A cell holds a copy of each volume's bounds, so a query rejects its neighbours without
    // reaching for their slots.
    struct CellEntry {
        Aabb box;
        std::uint32_t slot;
        int x0, z0; // the cell of the box's low corner
    };
    CellTable<std::vector<CellEntry>> cells;
    std::vector<std::uint32_t> bigList;
    // Goes up whenever a volume goes into the grid, out of it, or changes there.
    std::uint64_t gridEpoch = 1;
    bool warnedVelocity = false;
    std::uint64_t stampCounter = 0;
    OverlapMemo overlapMemo;

    // ---- the grid of volumes without a body ----

    static std::uint64_t cellKey(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(z);
    }
    static int cellOf(float v) {
        return static_cast<int>(std::clamp(std::floor(v * (1.0f / kCellSize)), -1.0e6f, 1.0e6f));
    }
    // False when the box is too large or not a number: such volumes go on the short list.
    static bool cellRange(const Aabb& b, int& x0, int& z0, int& x1, int& z1) {
        if (!finite(b)) return false;
        x0 = cellOf(b.min.x);
        z0 = cellOf(b.min.z);
        x1 = cellOf(b.max.x);
        z1 = cellOf(b.max.z);
        return static_cast<long>(x1 - x0 + 1) * static_cast<long>(z1 - z0 + 1) <= kMaxCellsPerVolume;
    }

    void gridInsert(std::uint32_t i) {
        ++gridEpoch;
        Slot& s = slots[i];
        s.big = !cellRange(s.box, s.x0, s.z0, s.x1, s.z1);
        if (s.big) {
            bigList.push_back(i);
        } else {
            for (int x = s.x0; x <= s.x1; ++x)
                for (int z = s.z0; z <= s.z1; ++z) cells[cellKey(x, z)].push_back({s.box, i, s.x0, s.z0});
        }
        s.inGrid = true;
    }

    void gridRemove(std::uint32_t i) {
        Slot& s = slots[i];
        if (!s.inGrid) return;
        s.inGrid = false;
        ++gridEpoch;
        if (s.big) {
            auto it = std::find(bigList.begin(), bigList.end(), i);
            if (it == bigList.end()) return;
            *it = bigList.back();
            bigList.pop_back();
            return;
        }
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z) {
                std::vector<CellEntry>* found = cells.find(cellKey(x, z));
                if (!found) continue;
                std::vector<CellEntry>& list = *found;
                auto at =
                    std::find_if(list.begin(), list.end(), [i](const CellEntry& e) { return e.slot == i; });
                if (at != list.end()) {
                    *at = list.back();
                    list.pop_back();
                }
                if (list.empty()) cells.erase(cellKey(x, z));
            }
    }

    void gridUpdate(std::uint32_t i) {
        Slot& s = slots[i];
        if (s.inGrid) {
            int x0, z0, x1, z1;
            const bool big = !cellRange(s.box, x0, z0, x1, z1);
            if (big == s.big && (big || (x0 == s.x0 && z0 == s.z0 && x1 == s.x1 && z1 == s.z1))) {
                // The same cells: only the copies of the bounds change.
                ++gridEpoch;
                if (!big)
                    for (int x = s.x0; x <= s.x1; ++x)
                        for (int z = s.z0; z <= s.z1; ++z)
                            for (CellEntry& e : cells[cellKey(x, z)])
                                if (e.slot == i) e.box = s.box;
                return;
            }
            gridRemove(i);
        }
        gridInsert(i);
    }

    // Volumes without a body whose bounds meet `box`, in creation order unless the caller puts
    // them in an order of its own.
    void queryStatic(const Aabb& box, std::vector<std::uint32_t>& out, bool inOrder = true) {
        out.clear();
        if (!finite(box)) return;
        // A volume over several cells is reported by the one cell that holds the corner where it
        // starts to meet the query box: no marks, and each volume once. (The cell of the larger
        // of two numbers is the larger of their cells.)
        int x0, z0, x1, z1;
        const bool inRange = cellRange(box, x0, z0, x1, z1);
        const int qx0 = inRange ? x0 : cellOf(box.min.x), qz0 = inRange ? z0 : cellOf(box.min.z);
        auto scan = [&](int x, int z, const std::vector<CellEntry>& list) {
            for (const CellEntry& e : list) {
                if (!e.box.overlaps(box)) continue;
                if (std::max(e.x0, qx0) != x || std::max(e.z0, qz0) != z) continue;
                out.push_back(e.slot);
            }
        };
        const bool huge =
            !inRange ||
            static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(z1 - z0 + 1) > cells.size();
        if (huge) {
            cells.forEach([&](std::uint64_t key, const std::vector<CellEntry>& list) {
                scan(static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xffffffffu),
                     list);
            });
        } else {
            for (int x = x0; x <= x1; ++x)
                for (int z = z0; z <= z1; ++z) {
                    if (const std::vector<CellEntry>* list = cells.find(cellKey(x, z))) scan(x, z, *list);
                }
        }
        for (std::uint32_t i : bigList)
            if (slots[i].box.overlaps(box)) out.push_back(i);
        if (inOrder) sortByOrder(out);
    }

    // What queryStatic would find for `box`, the bounds of body slot `i` or of one of its
    // volumes: the still volumes near it are asked of the grid only once it leaves the reach
    // they were found for, or the grid changed.
    void queryNear(std::uint32_t i, const Aabb& box, std::vector<std::uint32_t>& out, bool inOrder = true) {
        constexpr float kReach = 0.5f;
        Slot& s = slots[i];
        const bool inside = box.min.x >= s.reach.min.x && box.min.y >= s.reach.min.y &&
                            box.min.z >= s.reach.min.z && box.max.x <= s.reach.max.x &&
                            box.max.y <= s.reach.max.y && box.max.z <= s.reach.max.z;
        if (s.nearbyEpoch != gridEpoch || !inside) {
            const Aabb reach{box.min - vec3(kReach), box.max + vec3(kReach)};
            if (!finite(reach)) {
                s.nearbyEpoch = 0;
                queryStatic(box, out, inOrder);
                return;
            }
            queryStatic(reach, out, false);
            s.nearby.clear();
            for (std::uint32_t j : out) s.nearby.push_back({slots[j].box, j});
            s.reach = reach;
            s.nearbyEpoch = gridEpoch;
        }
        out.clear();
        for (const Slot::Near& n : s.nearby)
            if (n.box.overlaps(box)) out.push_back(n.slot);
        if (inOrder) sortByOrder(out);
    }

    void sortByOrder(std::vector<std::uint32_t>& list) const {
        std::sort(list.begin(), list.end(),
                  [this](std::uint32_t x, std::uint32_t y) { return slots[x].order < slots[y].order; });
    }

    // ---- what the volumes look like now ----

    static int layerOf(const Slot& s) { return s.volume->object().layer; }

    // The body found when the slot was last looked at, while nothing since could have changed
    // it: no transform changed parent, no body was made, and that body still lives.
    Body* keptBody(const Slot& s) const {
        if (s.bodyEpoch != treeEpoch || !s.bodyNow) return nullptr;
        if (detail::releasedHandleCount() == s.bodyReleased) return s.bodyNow;
        return s.body.get() == s.bodyNow ? s.bodyNow : nullptr;
    }

    Body* bodyOf(const Volume& v) const {
        if (v.physics_ == owner && v.slot_ < slots.size()) {
            const Slot& s = slots[v.slot_];
            if (s.volume == &v && s.bodyEpoch == treeEpoch) {
                if (!s.bodyNow) return nullptr;
                if (Body* b = keptBody(s)) return b;
            }
        }
        return v.attachedBody();
    }

    void eraseContact(ContactList::iterator it) {
        contacts.erase(it);
        ++endedCount;
    }

    // A shape that differs in any bit from the one its stamp stands for gets a new stamp.
    void restamp(Slot& s) {
        if (std::memcmp(&s.shape, &s.stamped, sizeof(Shape)) == 0) return;
        s.stamped = s.shape;
        s.stamp = ++stampCounter;
    }

    // The body found for the slot, and what its side hears, are looked for again when next
    // wanted: the tree above it changed.
    void forgetBody(std::uint32_t i) {
        if (i >= slots.size()) return;
        slots[i].bodyEpoch = 0;
        slots[i].hearsTree = 0;
    }

    void enqueue(std::uint32_t i) {
        Slot& s = slots[i];
        if (s.hasBody) s.moved = true;
        if (!s.live || s.queued || s.hasBody) return;
        s.queued = true;
        queue.push_back(i);
    }

    void look(std::uint32_t i) {
        Slot& s = slots[i];
        const Volume& v = *s.volume;
        Body* body = keptBody(s);
        if (!body && !(s.bodyEpoch == treeEpoch && !s.bodyNow)) body = v.attachedBody();
        s.bodyEpoch = treeEpoch;
        s.bodyReleased = detail::releasedHandleCount();
        s.hasBody = body != nullptr;
        s.body = Ref<Body>(body);
        s.bodyNow = body;
        s.trigger = v.isTrigger;
        s.shape = v.worldShape();
        // One on a body gets its stamp as the pairs are found: it may move again before then.
        if (!body) restamp(s);
        s.box = s.shape.bounds();
        s.moved = false;
        s.drifted = false;
        if (body)
            gridRemove(i);
        else
            gridUpdate(i);
    }

    void release(std::uint32_t i) {
        gridRemove(i);
        Slot& s = slots[i];
        s = Slot{};
        freeSlots.push_back(i);
        --liveCount;
        std::erase(bodySlots, i);
    }

    // Looks again at the volumes that said they changed and at every volume on a body (bodies
    // move), and lists the ones on bodies. Volumes that stood still cost nothing here.
    void refresh() {
        scratchSlots.clear();
        for (std::uint32_t i : bodySlots) {
            // A volume on a body that did not move, on a body that still holds it, is as it was.
            const Slot& s = slots[i];
            if (s.moved || !s.bodyNow || keptBody(s) != s.bodyNow) look(i);
            if (slots[i].hasBody) scratchSlots.push_back(i);
        }
        // Looking may not add to the queue (it only reads poses), but keep to indices anyway.
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const std::uint32_t i = queue[k];
            Slot& s = slots[i];
            if (!s.queued) continue;
            s.queued = false;
            if (!s.live) continue;
            const bool wasOnBody = s.hasBody;
            look(i);
            if (s.hasBody && !wasOnBody) scratchSlots.push_back(i);
        }
        queue.clear();
        std::swap(bodySlots, scratchSlots);
        // The ones kept are in order already; only newcomers put them out of it.
        if (!std::is_sorted(bodySlots.begin(), bodySlots.end(), [this](std::uint32_t x, std::uint32_t y) {
                return slots[x].order < slots[y].order;
            }))
            sortByOrder(bodySlots);
    }

    void replace(std::uint32_t i) {
        Slot& s = slots[i];
        s.shape = s.volume->worldShape();
        s.box = s.shape.bounds();
        s.moved = false;
        s.drifted = false;
    }

    // ---- bodies ----

    void moveBody(Body& body, std::span<const std::uint32_t> solids, vec3 delta) {
        body.transform().translate(delta);
        for (std::uint32_t i : solids) {
            slots[i].shape.translate(delta);
            slots[i].box.min += delta;
            slots[i].box.max += delta;
            slots[i].drifted = true;
        }
    }

    void separate(const Physics& physics, Body& body, std::span<const std::uint32_t> solids,
                  const std::vector<std::uint32_t>& kinematic, std::vector<std::uint32_t>& near) {
        for (int pass = 0; pass < kSeparationPasses; ++pass) {
            bool moved = false;
            for (std::uint32_t si : solids) {
                queryNear(si, slots[si].box, near);
                for (std::uint32_t k : kinematic) {
                    const Slot& o = slots[k];
                    if (!o.box.overlaps(slots[si].box)) continue;
                    // A kinematic part of this very body's tree moves with it: never an obstacle.
                    if (o.bodyNow->transform().isChildOf(body.transform())) continue;
                    near.push_back(k);
                }
                sortByOrder(near);
                for (std::uint32_t oi : near) {
                    const Slot& o = slots[oi];
                    const Slot& s = slots[si];
                    if (o.trigger || !physics.layersMeet(layerOf(s), layerOf(o))) continue;
                    Push push;
                    if (!shapesOverlap(s.shape, o.shape, &push) || push.depth <= kMinDepth) continue;
                    moveBody(body, solids, push.normal * push.depth);
                    const float into = glm::dot(body.velocity, push.normal);
                    if (into < 0) body.velocity -= push.normal * into;
                    moved = true;
                }
            }
            if (!moved) break;
        }
    }

    void ground(Body& body, std::span<const std::uint32_t> solids) {
        float lowest = std::numeric_limits<float>::max();
        for (std::uint32_t i : solids) lowest = std::min(lowest, slots[i].box.min.y);
        if (solids.empty()) lowest = body.transform().position().y;
        if (!(lowest < 0)) return;
        moveBody(body, solids, vec3(0, -lowest, 0));
        if (body.velocity.y < 0) body.velocity.y = 0;
    }

    void moveBodies(Physics& physics, float dt) {
        // Kinematic bodies are moved by the game: with nothing else, there is nothing to move.
        const bool anyMoves = std::any_of(bodies.begin(), bodies.end(), [](const Ref<Body>& ref) {
            const Body* body = ref.get();
            return body && body->isActivated() && !body->isKinematic;
        });
        if (anyMoves) moveDynamic(physics, dt);
        // Only what moved is placed again: the rest stands as the refresh placed it.
        for (std::uint32_t i : bodySlots)
            if (slots[i].moved) replace(i);
    }

    // The solid volumes of a body, as moveDynamic grouped them.
    std::span<const std::uint32_t> solidsOf(const Body* body) const {
        if (body->solidsStep_ != moveStep) return {};
        return {solidSlots.data() + body->solidsFrom_, body->solidsCount_};
    }

    void moveDynamic(Physics& physics, float dt) {
        // The solid volumes of each body, grouped by body and in creation order within it.
        solidsByBody.clear();
        kinematic.clear();
        for (std::uint32_t i : bodySlots) {
            const Slot& s = slots[i];
            if (s.trigger) continue;
            solidsByBody.push_back({s.bodyNow, i});
            if (s.bodyNow->isKinematic) kinematic.push_back(i);
        }
        std::sort(solidsByBody.begin(), solidsByBody.end(), [this](const BodySolid& x, const BodySolid& y) {
            if (x.body != y.body) return std::less<>()(x.body, y.body);
            return slots[x.slot].order < slots[y.slot].order;
        });
        solidSlots.clear();
        ++moveStep;
        for (const BodySolid& b : solidsByBody) {
            if (b.body->solidsStep_ != moveStep) {
                b.body->solidsStep_ = moveStep;
                b.body->solidsFrom_ = static_cast<std::uint32_t>(solidSlots.size());
                b.body->solidsCount_ = 0;
            }
            ++b.body->solidsCount_;
            solidSlots.push_back(b.slot);
        }
        std::vector<std::uint32_t>& near = nearScratch;
        for (const Ref<Body>& ref : bodies) {
            Body* body = ref.get();
            if (!body || !body->isActivated() || body->isKinematic) continue;
            vec3& v = body->velocity;
            if (!finite(v)) {
                if (!warnedVelocity)
                    body->world().log().warning("a body's velocity was not a number; it was stopped: " +
                                                body->object().path());
                warnedVelocity = true;
                v = vec3(0);
            }
            if (body->useGravity) v += physics.gravity * dt;
            v *= std::max(0.0f, 1.0f - body->drag * dt);
            const std::span<const std::uint32_t> solids = solidsOf(body);
            if (solids.empty()) {
                // Nothing to push out of anything: one move, and the ground.
                moveBody(*body, solids, v * dt);
                if (body->useGravity) ground(*body, solids);
                continue;
            }
            // A parent body may have moved this one already this step; a shape that neither moved
            // nor drifted since it was last placed stands as placed.
            float smallest = std::numeric_limits<float>::max();
            for (std::uint32_t i : solids) {
                if (slots[i].moved || slots[i].drifted) replace(i);
                const Shape& s = slots[i].shape;
                const float extent = s.shape == Volume::Shape::Box
                                         ? std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z})
                                         : s.radius;
                smallest = std::min(smallest, extent);
            }
            // No step moves a body further than half its thinnest solid part, so walking into a
            // fence pushes back rather than passing through.
            const float travel = glm::length(v) * dt;
            const float allowed = std::max(0.5f * smallest, 1e-3f);
            const int substeps = std::clamp(static_cast<int>(std::ceil(travel / allowed)), 1, kMaxSubsteps);
            for (int k = 0; k < substeps; ++k) {
                moveBody(*body, solids, v * (dt / static_cast<float>(substeps)));
                separate(physics, *body, solids, kinematic, near);
                if (body->useGravity) ground(*body, solids);
            }
        }
    }

    // ---- triggers ----

    // What the slots alone tell; the layers are asked only of pairs whose shapes meet.
    bool mayMeet(std::uint32_t x, std::uint32_t y) const {
        const Slot& p = slots[x];
        const Slot& q = slots[y];
        if (!p.trigger && !q.trigger) return false;
        if (p.hasBody && p.bodyNow == q.bodyNow) return false;
        return true;
    }
    bool layersMeet(const Physics& physics, std::uint32_t x, std::uint32_t y) const {
        return physics.layersMeet(layerOf(slots[x]), layerOf(slots[y]));
    }

    void addCurrent(std::vector<Current>& out, std::uint32_t x, std::uint32_t y) {
        const Slot& p = slots[x];
        const Slot& q = slots[y];
        if (p.order < q.order)
            out.push_back({{p.order, q.order}, p.ref, q.ref, p.volume, q.volume});
        else
            out.push_back({{q.order, p.order}, q.ref, p.ref, q.volume, p.volume});
    }

    void overlappingPairs(const Physics& physics, std::vector<Current>& out) {
        out.clear();
        if (++doomStamp == 0) {
            for (Slot& s : slots) s.doomStamp = 0;
            doomStamp = 1;
        }
        auto isGone = [&](std::uint32_t i) {
            Slot& s = slots[i];
            if (s.doomStamp != doomStamp) {
                s.doomStamp = doomStamp;
                s.doomed = doomed(s.volume->object());
            }
            return s.doomed;
        };
        // Volumes without a body got their stamps as they were placed; the ones on bodies may
        // have moved since.
        for (std::uint32_t i : bodySlots) restamp(slots[i]);
        // Two round shapes meet by a closed form cheaper than looking the answer up.
        auto overlap = [this](std::uint32_t i, std::uint32_t j) {
            const Shape& x = slots[i].shape;
            const Shape& y = slots[j].shape;
            if (isRound(x) && isRound(y)) return roundVsRound(x, y, nullptr);
            return overlapMemo.get(slots[i].stamp, slots[j].stamp,
                                   [&] { return shapesOverlap(x, y, nullptr); });
        };
        std::vector<std::uint32_t>& near = nearScratch;
        for (std::uint32_t i : bodySlots) {
            if (isGone(i)) continue;
            // The pairs are put in pair order at the end.
            queryNear(i, slots[i].box, near, false);
            for (std::uint32_t j : near)
                if (mayMeet(i, j) && overlap(i, j) && layersMeet(physics, i, j) && !isGone(j))
                    addCurrent(out, i, j);
        }
        // Two volumes on bodies meet only where one of them is a trigger.
        const bool anyTrigger = std::any_of(bodySlots.begin(), bodySlots.end(),
                                            [this](std::uint32_t i) { return slots[i].trigger; });
        std::vector<std::uint32_t>& sweep = sweepScratch;
        sweep.clear();
        if (anyTrigger) sweep = bodySlots;
        std::sort(sweep.begin(), sweep.end(), [this](std::uint32_t x, std::uint32_t y) {
            const float ax = slots[x].box.min.x, bx = slots[y].box.min.x;
            return ax != bx ? ax < bx : slots[x].order < slots[y].order;
        });
        for (std::size_t m = 0; m < sweep.size(); ++m) {
            const std::uint32_t i = sweep[m];
            if (isGone(i)) continue;
            for (std::size_t n = m + 1; n < sweep.size(); ++n) {
                const std::uint32_t j = sweep[n];
                if (slots[j].box.min.x > slots[i].box.max.x) break;
                if (!slots[i].box.overlaps(slots[j].box) || !mayMeet(i, j)) continue;
                if (overlap(i, j) && layersMeet(physics, i, j) && !isGone(j)) addCurrent(out, i, j);
            }
        }
        overlapMemo.nextStep();
        // Put in pair order by their keys alone, then moved once.
        sortKeys.clear();
        for (std::uint32_t k = 0; k < out.size(); ++k) sortKeys.push_back({out[k].key, k});
        std::sort(sortKeys.begin(), sortKeys.end(),
                  [](const SortKey& x, const SortKey& y) { return x.key < y.key; });
        sorted.clear();
        for (const SortKey& k : sortKeys) sorted.push_back(out[k.at]);
        out.swap(sorted);
    }

    // False only when no component on the volume's object or its body's object has the hook, so
    // a delivery there would call nothing: the common case of stays that nobody listens to.
    bool mayHear(const Volume& v, const Body* body, TriggerHook hook) {
        if (v.physics_ != owner || v.slot_ >= slots.size() || slots[v.slot_].volume != &v) return true;
        Slot& s = slots[v.slot_];
        const SceneObject& own = v.object();
        const SceneObject* via = body && &body->object() != &own ? &body->object() : nullptr;
        const std::size_t ownCount = own.components().size();
        const std::size_t viaCount = via ? via->components().size() : 0;
        if (s.hearsReleased != detail::releasedHandleCount() || s.hearsTree != treeEpoch ||
            s.hearsVia != body || s.hearsOwn != ownCount || s.hearsBody != viaCount) {
            TriggerHookSet set = 0;
            for (const auto& c : own.components()) set |= c->triggerHooks();
            if (via)
                for (const auto& c : via->components()) set |= c->triggerHooks();
            s.hears = set;
            s.hearsReleased = detail::releasedHandleCount();
            s.hearsTree = treeEpoch;
            s.hearsVia = body;
            s.hearsOwn = ownCount;
            s.hearsBody = viaCount;
        }
        return (s.hears & triggerHookBit(hook)) != 0;
    }

    // The hook goes to the components of the volume's own object, then to those of its body's
    // object when the body sits on an ancestor; each is checked again just before its call, and
    // an enter or stay stops as soon as a hook has ended the contact.
    // `selfNow` and `otherNow`, when given, were good when `released` handles had gone.
    void deliverSide(Hook hook, const Ref<Volume>& self, const Ref<Volume>& other, const PairKey* key,
                     Volume* selfNow = nullptr, Volume* otherNow = nullptr, std::uint64_t released = 0) {
        const bool taken = selfNow && detail::releasedHandleCount() == released;
        Volume* v = taken ? selfNow : self.get();
        if (!taken) otherNow = other.get();
        if (!v || !otherNow) return;
        const std::size_t base = targetStack.size();
        // Only the components whose type has this hook are called: the volume and its body hear
        // nothing (their hooks are final and empty), nor does a component that never listens.
        Body* body = bodyOf(*v);
        const TriggerHook heard = hook == Hook::Enter  ? TriggerHook::Enter
                                  : hook == Hook::Stay ? TriggerHook::Stay
                                                       : TriggerHook::Exit;
        if (!mayHear(*v, body, heard)) return;
        auto collect = [&](const SceneObject& o) {
            if (!o.isActiveInTree() || doomed(o)) return;
            for (const auto& c : o.components())
                if (c->hearsTrigger(heard) && c->isActivated() && c.get() != v && c.get() != body)
                    targetStack.push_back({c.get(), Ref<Component>(*c)});
        };
        collect(v->object());
        if (body && &body->object() != &v->object()) collect(body->object());
        const std::size_t end = targetStack.size();
        // Whatever way the loop ends, this delivery's targets come off the stack.
        struct Unstack {
            std::vector<Target>& stack;
            std::size_t base;
            ~Unstack() { stack.resize(base); }
        } unstack{targetStack, base};
        const std::uint64_t endedBefore = endedCount;
        // The pointers taken now stay good until something goes; after that, every one is
        // looked up again.
        const std::uint64_t releasedBefore = detail::releasedHandleCount();
        for (std::size_t k = base; k < end; ++k) {
            const bool nothingWent = detail::releasedHandleCount() == releasedBefore;
            Component* c = nothingWent ? targetStack[k].component : targetStack[k].ref.get();
            Volume* o = nothingWent ? otherNow : other.get();
            if (!c || !o || !takesHooks(*c)) continue;
            if (key && endedCount != endedBefore && !contacts.contains(*key)) return;
            switch (hook) {
            case Hook::Enter:
                c->onTriggerEnter(*o);
                break;
            case Hook::Stay:
                c->onTriggerStay(*o);
                break;
            case Hook::Exit:
                c->onTriggerExit(*o);
                break;
            }
        }
    }

    // `it` is the contact as found just before; looked up again only once a contact has ended or
    // started, either of which moves the ones after it.
    void tell(Hook hook, const PairKey& key, ContactList::iterator it, Volume* va, Volume* vb,
              std::uint64_t released) {
        std::uint64_t epoch = contactsEpoch();
        for (int side = 0; side < 2; ++side) {
            if (contactsEpoch() != epoch) {
                it = contacts.find(key);
                epoch = contactsEpoch();
            }
            if (it == contacts.end()) return;
            Contact& c = it->second;
            if (hook == Hook::Enter) (side == 0 ? c.toldA : c.toldB) = true;
            const Ref<Volume> self = side == 0 ? c.a : c.b;
            const Ref<Volume> other = side == 0 ? c.b : c.a;
            deliverSide(hook, self, other, &key, side == 0 ? va : vb, side == 0 ? vb : va, released);
        }
    }

    // The contact is already gone from the list, so hooks cannot end it twice.
    void tellExit(const Contact& pair) {
        if (pair.toldA) deliverSide(Hook::Exit, pair.a, pair.b, nullptr);
        if (pair.toldB) deliverSide(Hook::Exit, pair.b, pair.a, nullptr);
    }

    static bool stillThere(const Volume* v, std::uint64_t order) {
        return v && v->registered_ && v->order_ == order && !doomed(v->object());
    }

    // Compares this step's overlaps with the contacts; no hook runs here.
    void gatherTriggers(const Physics& physics) {
        overlappingPairs(physics, overlappingAtStep);
        releasedAtStep = detail::releasedHandleCount();
        endedAtStep.clear();
        // Both are in pair order: one walk down each.
        auto now = overlappingAtStep.begin();
        for (const auto& [key, contact] : contacts) {
            while (now != overlappingAtStep.end() && now->key < key) ++now;
            if (now == overlappingAtStep.end() || now->key != key) endedAtStep.push_back(key);
        }
        undelivered = true;
    }

    void deliverTriggers() {
        if (!undelivered) return;
        undelivered = false;
        // Taken out first: a hook may go as far as to step the physics again. The lists swap
        // with spare ones, and go back as spares when done.
        std::vector<PairKey> ended;
        std::vector<Current> now;
        ended.swap(spareEnded);
        now.swap(spareNow);
        ended.swap(endedAtStep);
        const std::uint64_t released = releasedAtStep;
        now.swap(overlappingAtStep);
        struct GiveBack {
            Impl& m;
            std::vector<PairKey>& ended;
            std::vector<Current>& now;
            ~GiveBack() {
                ended.clear();
                now.clear();
                if (m.spareEnded.capacity() < ended.capacity()) m.spareEnded.swap(ended);
                if (m.spareNow.capacity() < now.capacity()) m.spareNow.swap(now);
            }
        } giveBack{*this, ended, now};
        // Hooks may end, start or move anything: every pair is looked up again before it is told.
        for (const PairKey& key : ended) {
            auto it = contacts.find(key);
            if (it == contacts.end()) continue;
            const Contact pair = it->second;
            eraseContact(it);
            tellExit(pair);
        }
        // Both lists are in pair order, so the contacts are walked alongside the pairs; only once
        // a hook has ended or started a contact is the place looked up afresh.
        auto cursor = contacts.begin();
        std::uint64_t cursorEpoch = contactsEpoch();
        for (const Current& c : now) {
            const bool taken = detail::releasedHandleCount() == released;
            Volume* va = taken ? c.va : c.a.get();
            Volume* vb = taken ? c.vb : c.b.get();
            if (contactsEpoch() != cursorEpoch) {
                cursor = contacts.lower_bound(c.key);
                cursorEpoch = contactsEpoch();
            } else {
                while (cursor != contacts.end() && cursor->first < c.key) ++cursor;
            }
            auto it = cursor;
            const bool stays = it != contacts.end() && it->first == c.key;
            // A stay that neither side listens for would call nothing.
            if (stays && va && vb && !mayHear(*va, bodyOf(*va), TriggerHook::Stay) &&
                !mayHear(*vb, bodyOf(*vb), TriggerHook::Stay))
                continue;
            if (!stillThere(va, c.key.first) || !stillThere(vb, c.key.second)) continue;
            if (!stays) {
                it = contacts.emplace_hint(it, c.key, Contact{c.a, c.b});
                ++startedCount;
            }
            cursor = it;
            cursorEpoch = contactsEpoch();
            tell(stays ? Hook::Stay : Hook::Enter, c.key, it, va, vb, detail::releasedHandleCount());
        }
    }

    // Ends every contact of a volume that is leaving.
    void endContactsOf(std::uint64_t order) {
        std::vector<PairKey> mine;
        for (const auto& [key, contact] : contacts)
            if (key.first == order || key.second == order) mine.push_back(key);
        for (const PairKey& key : mine) {
            auto it = contacts.find(key);
            if (it == contacts.end()) continue;
            const Contact pair = it->second;
            eraseContact(it);
            tellExit(pair);
        }
    }
};

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    matrix_.fill(kAllLayers);
    impl_->owner = this;
}

Physics::~Physics() = default;

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        world_.log().warning("layers " + std::to_string(a) + " and " + std::to_string(b) +
                             " are not both in 0..31; the layer matrix is unchanged");
        return;
    }
    if (ignore) {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    } else {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    }
}

bool Physics::layersMeet(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return ((matrix_[a] >> b) & 1u) != 0;
}

std::vector<Volume*> Physics::overlapBox(vec3 center, vec3 halfExtents, std::uint32_t layerMask,
                                         quat rotation) const {
    Impl& m = *impl_;
    m.refresh();
    const Volume::WorldShape query = Volume::WorldShape::box(center, rotation, halfExtents);
    const Aabb bounds = query.bounds();
    std::vector<std::uint32_t> found;
    m.queryStatic(bounds, found);
    for (std::uint32_t i : m.bodySlots)
        if (m.slots[i].box.overlaps(bounds)) found.push_back(i);
    m.sortByOrder(found);
    std::vector<Volume*> out;
    for (std::uint32_t i : found) {
        const Impl::Slot& s = m.slots[i];
        const int layer = Impl::layerOf(s);
        if (layer < 0 || layer >= kLayerCount || ((layerMask >> layer) & 1u) == 0) continue;
        Volume* v = s.volume;
        if (doomed(v->object()) || !shapesOverlap(s.shape, query, nullptr)) continue;
        out.push_back(v);
    }
    return out;
}

bool Physics::overlaps(const Volume& a, const Volume& b) {
    return shapesOverlap(a.worldShape(), b.worldShape(), nullptr);
}

void Physics::step(float dt) {
    Impl& m = *impl_;
    // A step whose hooks were never delivered still has them heard, before anything new.
    m.deliverTriggers();
    m.refresh();
    m.moveBodies(*this, dt);
    m.gatherTriggers(*this);
}

void Physics::deliverTriggers() {
    impl_->deliverTriggers();
}

void Physics::add(Volume& volume) {
    if (volume.registered_) return;
    Impl& m = *impl_;
    if (volume.order_ == 0) volume.order_ = nextOrder();
    std::uint32_t i;
    if (!m.freeSlots.empty()) {
        i = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        i = static_cast<std::uint32_t>(m.slots.size());
        m.slots.emplace_back();
    }
    Impl::Slot& s = m.slots[i];
    s = Impl::Slot{};
    s.ref = Ref<Volume>(volume);
    s.volume = &volume;
    s.order = volume.order_;
    s.live = true;
    volume.slot_ = i;
    volume.registered_ = true;
    volume.physics_ = this;
    Transform& t = volume.transform();
    volume.nextWatcher_ = t.watchers_;
    t.watchers_ = &volume;
    ++m.liveCount;
    m.enqueue(i);
}

void Physics::remove(Volume& volume) {
    if (!volume.registered_) return;
    Impl& m = *impl_;
    volume.registered_ = false;
    volume.physics_ = nullptr;
    unwatch(volume);
    if (volume.slot_ < m.slots.size() && m.slots[volume.slot_].volume == &volume) m.release(volume.slot_);
    m.endContactsOf(volume.order_);
}

// Gone without leaving (its scene was dropped without hooks): its contacts end on the next
// step, as contacts with nothing there.
void Physics::forget(Volume& volume) {
    Impl& m = *impl_;
    volume.registered_ = false;
    volume.physics_ = nullptr;
    unwatch(volume);
    if (volume.slot_ < m.slots.size() && m.slots[volume.slot_].volume == &volume) m.release(volume.slot_);
}

// The object's transform outlives its components, so it is still there to unlink from.
void Physics::unwatch(Volume& volume) {
    for (Volume** at = &volume.transform().watchers_; *at; at = &(*at)->nextWatcher_)
        if (*at == &volume) {
            *at = volume.nextWatcher_;
            break;
        }
    volume.nextWatcher_ = nullptr;
}

void Physics::poseChanged(const Transform& transform) {
    for (const Volume* v = transform.watchers_; v; v = v->nextWatcher_)
        if (v->physics_ == this) impl_->enqueue(v->slot_);
}

void Physics::shapeChanged(const Volume& volume) {
    if (volume.physics_ == this) impl_->enqueue(volume.slot_);
}

void Physics::add(Body& body) {
    for (const Ref<Body>& b : impl_->bodies)
        if (b == &body) return;
    impl_->bodies.emplace_back(body);
}

void Physics::remove(Body& body) {
    std::erase_if(impl_->bodies, [&](const Ref<Body>& b) { return !b || b == &body; });
}

// Only the volumes that hung from the moved transform may have changed body: the bodies found
// for all the others still hold.
void Physics::treeChanged(const Transform& moved) {
    Impl& m = *impl_;
    m.treeWalk.clear();
    m.treeWalk.push_back(&moved);
    while (!m.treeWalk.empty()) {
        const Transform* t = m.treeWalk.back();
        m.treeWalk.pop_back();
        for (const Volume* v = t->watchers_; v; v = v->nextWatcher_)
            if (v->physics_ == this) m.forgetBody(v->slot_);
        for (const Transform* c : t->children()) m.treeWalk.push_back(c);
    }
}

void Physics::bodyCreated(Body& body) {
    // Volumes in the new body's tree that stood still until now may belong to it.
    std::vector<Volume*> mine = body.object().findAllInTree<Volume>(true);
    for (Volume* v : mine)
        if (v->physics_ == this) {
            impl_->forgetBody(v->slot_);
            impl_->enqueue(v->slot_);
        }
}

std::size_t Physics::volumeCount() const {
    return impl_->liveCount;
}

} // namespace engine
