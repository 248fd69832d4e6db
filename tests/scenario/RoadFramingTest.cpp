// What a player sees of a farm's road on every window shape: the warehouse, the output area,
// the lines of trucks and customers, the robot arm, the money pile, the upgrade station and the equipment
// shop and their labels lie inside the view and off every interface element, at the start, with the farmer at
// each point of the road, and through a minute of autoplay; the zone offered at the start is whole from
// there, and every unlock zone, the upgrade ring and the shop ring are whole with the farmer at them. Screen
// positions come from the scene through the camera and the canvas fit, never from pixels.
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"
#include "support/Playing.h"
#include "tools/Autoplay.h"

#include "engine/BoxVolume.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Ui.h"
#include "platform/sdl/CanvasFit.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/SceneDrawList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

namespace farmstead {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec3;

struct Shape {
    int width, height;
};
// Two portrait phones, a landscape window and a very narrow one.
constexpr Shape kShapes[] = {{540, 960}, {1080, 2340}, {960, 540}, {300, 1200}};

struct Box {
    vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void add(vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x > max.x; }
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::string describe(const Box& b) {
    std::ostringstream s;
    s << "(" << static_cast<int>(b.min.x) << "," << static_cast<int>(b.min.y) << ")-("
      << static_cast<int>(b.max.x) << "," << static_cast<int>(b.max.y) << ")";
    return s.str();
}

// Something of the road the player must see: world points whose screen box must be whole.
struct Piece {
    std::string name;
    std::vector<vec3> points; // corners of what is drawn
    // A world label instead of points: its text box on screen.
    const engine::TextLabel* label = nullptr;
};

void addCorners(std::vector<vec3>& out, const glm::mat4& m, vec3 centre, vec3 half) {
    for (int i = 0; i < 8; ++i) {
        const vec3 c =
            centre + vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        out.push_back(vec3(m * engine::vec4(c, 1.0f)));
    }
}

// The corners of every mesh drawn in the object's tree, and of its trigger areas.
void addDrawn(std::vector<vec3>& out, SceneObject& root) {
    for (auto* r : root.findAllInTree<engine::MeshRenderer>())
        if (r->isActivated()) addCorners(out, r->transform().localToWorldMatrix(), r->offset, r->size * 0.5f);
    for (auto* box : root.getComponents<engine::BoxVolume>())
        if (box->isTrigger) {
            const engine::Aabb b = box->worldBounds();
            addCorners(out, glm::mat4(1.0f), (b.min + b.max) * 0.5f,
                       vec3((b.max.x - b.min.x) * 0.5f, 0, (b.max.z - b.min.z) * 0.5f));
        }
}

void addLabels(std::vector<Piece>& out, const std::string& station, SceneObject& root) {
    for (auto* l : root.findAllInTree<engine::TextLabel>())
        if (l->world && l->isActivated() && !l->text.empty())
            out.push_back({station + " label \"" + l->text + "\"", {}, l});
}

class RoadFraming {
public:
    RoadFraming(testing::HeadlessWorld& w, FarmManager& farm) : w_(w), farm_(farm) {
        std::string error;
        font_ = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
        EXPECT_NE(font_, nullptr) << error;
        camera_ = engine::Camera::main(w.world());
        rig_ = camera_ ? camera_->getComponent<MultipleTargetsCamera>() : nullptr;
        // The interface as the scene lays it out; coins and amounts that fly over it later are
        // feedback, not part of it.
        if (SceneObject* canvas = w.world().activeScene().findPath("/Canvas"))
            for (auto* rect : canvas->findAllInTree<engine::UiRect>(true)) layout_.insert(rect);
    }

    // Where the farmer stands to work: every plot on offer and every station it walks onto.
    std::vector<vec3> roadPoints() const {
        std::vector<vec3> points;
        for (auto& plot : farm_.allFields)
            if (plot && plot->object().isActiveInTree()) points.push_back(plot->transform().position());
        if (farm_.warehouse) points.push_back(testing::centreOf(*farm_.warehouse));
        if (farm_.productOut) {
            points.push_back(testing::centreOf(*farm_.productOut));
            if (farm_.productOut->moneyZone)
                points.push_back(testing::centreOf(*farm_.productOut->moneyZone));
        }
        return points;
    }

    std::vector<Piece> pieces() const {
        std::vector<Piece> out;
        const auto station = [&](const std::string& name, SceneObject& o) {
            Piece p{name, {}, nullptr};
            addDrawn(p.points, o);
            out.push_back(std::move(p));
            addLabels(out, name, o);
        };
        if (farm_.warehouse) station("warehouse", farm_.warehouse->object());
        if (farm_.productOut) {
            station("output area", farm_.productOut->object());
            if (farm_.productOut->moneyZone) station("money pile", farm_.productOut->moneyZone->object());
        }
        if (farm_.upgradeRoom) station("upgrade station", farm_.upgradeRoom->object());
        if (farm_.shopRoom) station("equipment shop", farm_.shopRoom->object());
        for (auto* arm : farm_.object().findAllInTree<RobotArmControl>()) station("robot arm", arm->object());
        for (auto* line : farm_.object().findAllInTree<TruckManager>()) {
            // The head of the line, where the order is loaded, whether or not a truck is there.
            if (line->waitPos)
                out.push_back({"head of the truck line", {line->waitPos->position()}, nullptr});
            // Each truck waiting in its slot of the line (trucks driving in or away are not).
            const vec3 direction = directionVector(line->truckDirection);
            for (auto* truck : line->object().findAllInTree<TruckControl>()) {
                const vec3 at = truck->transform().position();
                for (int i = 0; i < line->queueNumBase; ++i) {
                    const vec3 slot =
                        (line->waitPos ? line->waitPos->position() : line->transform().position()) +
                        direction * line->queueMargin * static_cast<float>(i);
                    if (engine::distance(at, slot) < 0.3f) {
                        Piece p{"truck in slot " + std::to_string(i + 1), {}, nullptr};
                        addDrawn(p.points, truck->object());
                        out.push_back(std::move(p));
                    }
                }
            }
        }
        for (auto* line : farm_.object().findAllInTree<CustomerManager>()) {
            // Each customer standing in its slot, with its order bubble (those walking are not).
            const vec3 head = line->waitPos ? line->waitPos->position() : line->transform().position();
            const vec3 direction = directionVector(line->CustomerDirection);
            for (auto* customer : line->object().findAllInTree<CustomerControl>()) {
                const vec3 at = customer->transform().position();
                for (int i = 0; i < line->MaxQueueNum; ++i)
                    if (engine::distance(at, head + direction * line->queueMargin * static_cast<float>(i)) <
                        0.3f) {
                        Piece p{"customer in slot " + std::to_string(i + 1), {}, nullptr};
                        addDrawn(p.points, customer->object());
                        out.push_back(std::move(p));
                    }
            }
        }
        return out;
    }

    // The rings the farmer walks into to spend: the unlock zones on offer, the upgrade station
    // and the shop, each with what it draws and its labels.
    std::vector<std::pair<SceneObject*, std::vector<Piece>>> rings() const {
        std::vector<std::pair<SceneObject*, std::vector<Piece>>> out;
        const auto ring = [&](const std::string& name, SceneObject& o) {
            if (!o.isActiveInTree()) return;
            std::vector<Piece> pieces;
            Piece p{name, {}, nullptr};
            addDrawn(p.points, o);
            pieces.push_back(std::move(p));
            addLabels(pieces, name, o);
            out.emplace_back(&o, std::move(pieces));
        };
        for (auto* zone : farm_.object().findAllInTree<UnlockArea>(true))
            ring("zone " + zone->object().name, zone->object());
        for (auto* station : farm_.object().findAllInTree<UpgradeRoom>(true))
            ring("upgrade station", station->object());
        for (auto* shop : farm_.object().findAllInTree<ShopRoom>(true)) ring("shop", shop->object());
        return out;
    }

    // Every piece out of view or under the interface, on one window shape, from where the
    // camera is now.
    std::vector<std::string> faults(const Shape& shape, const std::string& when) {
        return faults(shape, when, pieces());
    }

    std::vector<std::string> faults(const Shape& shape, const std::string& when,
                                    const std::vector<Piece>& checked) {
        std::vector<std::string> found;
        if (!camera_) return {"no main camera"};
        const engine::Screen saved = w_.world().screen();
        w_.world().screen() = {shape.width, shape.height};
        const vec2 size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        const platform::CanvasFit fit = platform::CanvasFit::forScreen(shape.width, shape.height);
        std::vector<std::pair<std::string, Box>> interface;
        for (engine::UiRect* rect : layout_) {
            if (!rect->object().isActiveInTree()) continue;
            auto* image = rect->getComponent<engine::Image>();
            auto* button = rect->getComponent<engine::Button>();
            auto* text = rect->getComponent<engine::TextLabel>();
            const bool shows = (image && image->isActivated() && image->color.w > 0.0f) ||
                               (button && button->isActivated()) ||
                               (text && text->isActivated() && !text->world && !text->text.empty());
            if (!shows) continue;
            const engine::UiBox b = rect->box();
            Box s;
            s.add(fit.toScreen(b.min));
            s.add(fit.toScreen(b.max));
            interface.emplace_back(rect->object().path(), s);
        }
        const float pixelsPerUnit = size.y / (2.0f * camera_->viewHalfHeight());
        const std::string where =
            " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + when;
        for (const Piece& piece : checked) {
            Box box;
            if (piece.label) {
                const vec3 at = piece.label->transform().position();
                const vec3 v = camera_->worldToView(at);
                const float scale = glm::length(vec3(piece.label->transform().localToWorldMatrix()[1]));
                const float em =
                    piece.label->fontSize * platform::SceneDrawList::kWorldFontUnit * scale * pixelsPerUnit;
                const vec2 c(v.x * size.x, v.y * size.y);
                const vec2 half(font_ ? font_->lineWidth(piece.label->text, em) * 0.5f : 0.0f,
                                font_ ? font_->lineHeight(em) * 0.5f : 0.0f);
                box.add(c - half);
                box.add(c + half);
            } else {
                for (const vec3& p : piece.points) {
                    const vec3 v = camera_->worldToView(p);
                    box.add(vec2(v.x * size.x, v.y * size.y));
                }
                if (piece.points.size() == 1) {
                    box.add(box.min - vec2(2));
                    box.add(box.max + vec2(2));
                }
            }
            if (box.empty()) continue;
            if (box.min.x < -0.5f || box.min.y < -0.5f || box.max.x > size.x + 0.5f ||
                box.max.y > size.y + 0.5f)
                found.push_back(piece.name + " " + describe(box) + " leaves the view" + where);
            for (const auto& [name, rect] : interface)
                if (box.overlaps(rect))
                    found.push_back(piece.name + " " + describe(box) + " lies under " + name + " " +
                                    describe(rect) + where);
        }
        w_.world().screen() = saved;
        return found;
    }

    std::vector<std::string> faultsOnEveryShape(const std::string& when) {
        return faultsOnEveryShape(when, pieces());
    }

    std::vector<std::string> faultsOnEveryShape(const std::string& when, const std::vector<Piece>& checked) {
        std::vector<std::string> all;
        for (const Shape& s : kShapes)
            for (std::string& f : faults(s, when, checked)) all.push_back(std::move(f));
        return all;
    }

    // The offered rings, seen from where the camera is now.
    std::vector<std::string> ringFaultsOnEveryShape(const std::string& when) {
        std::vector<Piece> all;
        for (auto& [object, pieces] : rings())
            for (Piece& p : pieces) all.push_back(std::move(p));
        return faultsOnEveryShape(when, all);
    }

    // Each ring with the camera where its follow settles for a farmer standing in it.
    std::vector<std::string> faultsAtEveryRing() {
        std::vector<std::string> all;
        if (!camera_ || !rig_) return {"no camera rig"};
        const vec3 kept = camera_->transform().position();
        for (auto& [object, pieces] : rings()) {
            const vec3 p = object->transform().position();
            camera_->transform().setPosition(vec3(p.x, 0, p.z) + rig_->offset);
            for (std::string& f : faultsOnEveryShape("with the farmer in it", pieces))
                all.push_back(std::move(f));
        }
        camera_->transform().setPosition(kept);
        return all;
    }

    // With the camera where its follow settles for the farmer where it stands now: the glide
    // trails a walking farmer by a step or two, and what a player reads is the view it comes to.
    std::vector<std::string> faultsSettledOnEveryShape(const std::string& when,
                                                       const std::vector<Piece>& checked) {
        if (!camera_ || !rig_) return {"no camera rig"};
        const vec3 kept = camera_->transform().position();
        const vec3 p = farm_.player->transform().position();
        camera_->transform().setPosition(vec3(p.x, 0, p.z) + rig_->offset);
        std::vector<std::string> found = faultsOnEveryShape(when, checked);
        camera_->transform().setPosition(kept);
        return found;
    }

    // With the camera where its follow settles for a farmer at each point of the road.
    std::vector<std::string> faultsAlongTheRoad() {
        std::vector<std::string> all;
        if (!camera_ || !rig_) return {"no camera rig"};
        const vec3 kept = camera_->transform().position();
        for (const vec3& p : roadPoints()) {
            camera_->transform().setPosition(vec3(p.x, 0, p.z) + rig_->offset);
            std::ostringstream when;
            when << "with the farmer at (" << p.x << ", " << p.z << ")";
            for (std::string& f : faultsOnEveryShape(when.str())) all.push_back(std::move(f));
        }
        camera_->transform().setPosition(kept);
        return all;
    }

private:
    testing::HeadlessWorld& w_;
    FarmManager& farm_;
    std::unique_ptr<platform::FontAtlas> font_;
    engine::Camera* camera_ = nullptr;
    MultipleTargetsCamera* rig_ = nullptr;
    std::set<engine::UiRect*> layout_;
};

std::string joined(const std::vector<std::string>& lines, std::size_t most = 12) {
    std::string s;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i) s += "\n  " + lines[i];
    if (lines.size() > most) s += "\n  ... and " + std::to_string(lines.size() - most) + " more";
    return s;
}

struct FarmCase {
    const char* root;
    int index; // in the farm buttons' order
};

class RoadOnScreen : public ::testing::TestWithParam<FarmCase> {};

// How far from a ring the farmer stands in the road's pieces must still be whole: a few steps.
constexpr float kNearARing = 5.0f;

TEST_P(RoadOnScreen, AtTheStartAlongTheRoadAndThroughAMinuteOfAutoplay) {
    const FarmCase farmCase = GetParam();
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", farmCase.index);
    w.prefs().setInt("keycurrentfarm", farmCase.index);
    ASSERT_TRUE(w.world().openScene("GameScene")) << w.world().contentError();
    SceneObject* root = w.world().activeScene().findPath(std::string("/") + farmCase.root);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getComponent<FarmManager>(), nullptr);
    FarmManager& farm = *root->getComponent<FarmManager>();
    // The calendar's button, which the missions bring out later, stands where it will stand
    // then; today's reward is taken, so the first minute's spending is a fresh game's.
    w.prefs().setInt("collectedDay", 1);
    w.prefs().setString("DateInitialized", engine::formatDate(w.clock().now()));
    SceneObject* calendarButton = w.world().activeScene().findPath("/Canvas/DailyRewardButton");
    ASSERT_NE(calendarButton, nullptr);
    calendarButton->setActive(true);
    // The camera settles on the farmer within its first second.
    w.seconds(1.0);
    ASSERT_TRUE(farm.object().isActiveInTree());
    RoadFraming framing(w, farm);
    ASSERT_FALSE(framing.pieces().empty());

    const auto start = framing.faultsOnEveryShape("at the start");
    EXPECT_TRUE(start.empty()) << start.size() << " faults:" << joined(start);
    const auto offered = framing.ringFaultsOnEveryShape("at the start");
    EXPECT_TRUE(offered.empty()) << offered.size() << " faults:" << joined(offered);
    const auto road = framing.faultsAlongTheRoad();
    EXPECT_TRUE(road.empty()) << road.size() << " faults:" << joined(road);

    Autoplay autoplay;
    std::vector<std::string> played;
    for (int moment = 1; moment <= 20; ++moment) {
        for (int frame = 0; frame < 180; ++frame) {
            autoplay.drive(w.world());
            w.frames(1);
        }
        const std::string when = "after " + std::to_string(moment * 3) + " s of autoplay";
        // At a ring (in its trigger, which reaches past the circle's corners), paying in or shopping,
        // the camera follows the farmer away from the road:
        // the ring and what stands near it are whole then; on the road, all of it is.
        const vec3 at = farm.player->transform().position() * vec3(1, 0, 1);
        bool atRing = false;
        for (auto& [object, pieces] : framing.rings())
            if (engine::distance(object->transform().position() * vec3(1, 0, 1), at) < 2.0f) {
                atRing = true;
                for (std::string& f : framing.faultsSettledOnEveryShape(when, pieces))
                    played.push_back(std::move(f));
            }
        // A zone paid in full a moment ago has left the rings, but the farmer still stands in it.
        for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
            if (zone->isPaidAll && engine::distance(zone->transform().position() * vec3(1, 0, 1), at) < 2.0f)
                atRing = true;
        std::vector<Piece> checked = framing.pieces();
        if (atRing)
            std::erase_if(checked, [&](const Piece& p) {
                if (!p.label && p.points.empty()) return false;
                const vec3 where = p.label ? p.label->transform().position() : p.points.front();
                return engine::distance(where * vec3(1, 0, 1), at) > kNearARing;
            });
        for (std::string& f : framing.faultsSettledOnEveryShape(when, checked))
            played.push_back(std::move(f));
    }
    EXPECT_TRUE(played.empty()) << played.size() << " faults:" << joined(played);
}

// Every zone of a farm's chain offered at once, as a save that reached each of them would show
// it, and both stations.
struct ChainCase {
    const char* root;
    int index;           // in the farm buttons' order
    const char* zoneKey; // the zones' saved keys, numbered from 1
    int zones;
};

class RingsOnScreen : public ::testing::TestWithParam<ChainCase> {};

TEST_P(RingsOnScreen, EveryZoneAndStationIsWholeWithTheFarmerInIt) {
    const ChainCase chain = GetParam();
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", chain.index);
    w.prefs().setInt("keycurrentfarm", chain.index);
    for (int n = 1; n <= chain.zones; ++n) w.prefs().setInt(chain.zoneKey + std::to_string(n), 1);
    ASSERT_TRUE(w.world().openScene("GameScene")) << w.world().contentError();
    w.seconds(1.0);
    FarmManager& farm = w.get<FarmManager>(std::string("/") + chain.root);
    RoadFraming framing(w, farm);
    const auto rings = framing.rings();
    EXPECT_EQ(rings.size(), static_cast<std::size_t>(chain.zones) + 2) << "every zone and two stations";
    const auto faults = framing.faultsAtEveryRing();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(
    ContentFarms, RingsOnScreen,
    ::testing::Values(ChainCase{"WheatFarm", 0, "wheatzone", 9}, ChainCase{"FishFarm", 1, "fishzone", 9},
                      ChainCase{"SheepFarm", 2, "sheepzone", 9}, ChainCase{"CrabFarm", 3, "crabzone", 9},
                      ChainCase{"EggFarm", 4, "eggzone", 9}, ChainCase{"TomatoFarm", 5, "tomatozone", 9}),
    [](const auto& info) { return std::string(info.param.root); });

void PrintTo(const FarmCase& c, std::ostream* out) {
    *out << c.root;
}

INSTANTIATE_TEST_SUITE_P(ContentFarms, RoadOnScreen,
                         ::testing::Values(FarmCase{"WheatFarm", 0}, FarmCase{"FishFarm", 1},
                                           FarmCase{"SheepFarm", 2}, FarmCase{"CrabFarm", 3},
                                           FarmCase{"EggFarm", 4}, FarmCase{"TomatoFarm", 5}),
                         [](const auto& info) { return std::string(info.param.root); });

} // namespace
} // namespace farmstead
