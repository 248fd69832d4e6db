// What the player sees answer their play on the wheat farm, checked through the camera as
// the autoplay walks the road: the MAX sign stands over a full stack, the amount collected
// floats up from over the farmer's head and never over a label on the ground, and coins fly
// from there into the balance's coin icon.
#include "economy/MoneyManager.h"
#include "engine/Camera.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

struct ScreenBox {
    vec2 min, max;
    // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x
    // 100 and one starting at x 100 are apart. Each box needs min no greater than max on both
    // axes.
    bool overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class WheatFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        // toScreen multiplies by this same 540 by 960, so the two places must change together.
        w.world().screen() = {540, 960};
        w.open("GameScene");
        w.frames(2);
        farm = &w.get<FarmManager>("/WheatFarm");
        farmer = farm->player.get();
        camera = engine::Camera::main(w.world());
        ASSERT_NE(camera, nullptr);
    }
    // The view coordinates are fractions of the screen, so (0.5, 0.25) becomes pixel (270, 240).
    // The depth in v.z is dropped.
    vec2 toScreen(vec3 p) const {
        const vec3 v = camera->worldToView(p);
        return {v.x * 540.0f, v.y * 960.0f};
    }
    // Where a world label's text lies on screen, from its em and a generous width per letter.
    ScreenBox boxOf(const engine::TextLabel& label) const {
        const vec3 at = label.transform().position();
        const vec3 right = label.transform().toWorldDirection({1, 0, 0});
        // One world unit along the camera's own right axis, projected from the label's position,
        // gives the pixel scale at the label's distance, whichever way the label itself is turned.
        const vec3 side = camera->transform().toWorldDirection({1, 0, 0});
        const float pixelsPerUnit = glm::length(toScreen(at + side) - toScreen(at));
        const float em = label.fontSize * 0.01f * glm::length(right) * pixelsPerUnit;
        const vec2 c = toScreen(at);
        // Half extents around the label's position: 0.72 em of width per character and one em of
        // height. With an em of 20 pixels, three characters give a box 43.2 wide and 20 high. It
        // stays aligned to the screen even if the text is tilted.
        const vec2 half(0.36f * em * static_cast<float>(label.text.size()), 0.5f * em);
        return {c - half, c + half};
    }
    // The labels lying on the farm's ground: station names and prices.
    std::vector<engine::TextLabel*> groundLabels() {
        std::vector<engine::TextLabel*> out;
        // With the farmer near ground level, the height limit also keeps the floating amount,
        // which must start at least 2.7 above the farmer, from being compared with itself.
        for (auto* l : farm->object().findAllInTree<engine::TextLabel>())
            if (l->world && !l->text.empty() && l->transform().position().y < 0.6f) out.push_back(l);
        return out;
    }
    // The autoplay steers first, then the frame runs, so the callback sees the state after that
    // frame. A failed ASSERT inside the callback ends only that call, and the remaining frames
    // still run.
    void play(int frames, const std::function<void()>& eachFrame) {
        for (int i = 0; i < frames; ++i) {
            autoplay.drive(w.world());
            w.frames(1);
            eachFrame();
        }
    }

    // The raw pointers below are filled in SetUp and borrow objects from this world's scene, so
    // they hold only while that scene is open.
    testing::HeadlessWorld w;
    Autoplay autoplay;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(WheatFeedback, AFullStackWearsMaxAboveItsTopInView) {
    Collected* stack = farmer->collected.get();
    ASSERT_NE(stack, nullptr);
    // Counts the frames that were really checked; without it the test would pass even if the sign
    // never showed.
    int seen = 0;
    play(60 * 120, [&] {
        if (!stack->IsMaxShown || !stack->MaxIndicator || stack->collectedResources.empty()) return;
        ++seen;
        const auto* label = stack->MaxIndicator->findInTree<engine::TextLabel>();
        ASSERT_NE(label, nullptr) << "the marker shows a word";
        EXPECT_EQ(label->text, "MAX");
        // The highest upper edge in the stack, found by adding each item's height to its position.
        // An item at 1.5 that is 0.25 high gives 1.75, so the sign must stand above 2.05.
        float top = -1e9f;
        for (auto& r : stack->collectedResources)
            if (r) top = std::max(top, r->transform().position().y + Collected::objectHeight(*r));
        EXPECT_GT(label->transform().position().y, top + 0.3f) << "over the stack, not inside it";
        // The margin of 0.05 keeps the sign's centre at least 27 pixels from the sides and 48 from
        // the top and bottom.
        const vec3 v = camera->worldToView(label->transform().position());
        EXPECT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f) << "on screen";
    });
    EXPECT_GT(seen, 0) << "the autoplay filled the stack at least once";
}

TEST_F(WheatFeedback, TheAmountCollectedRisesOverTheFarmerClearOfGroundLabelsAndCoinsFlyHome) {
    auto& money = w.get<MoneyManager>("/GameManager");
    const vec2 icon = money.moneyImage->getComponent<engine::UiRect>()->box().centre();
    auto& canvas = w.find("/Canvas");
    engine::Ref<engine::SceneObject> amount; // the floating amount followed now
    std::optional<float> firstHeight;
    float highest = -1e9f;
    int amounts = 0, framesWithCoins = 0;
    float closestCoin = 1e9f;
    // Remembers each amount already followed, because one that has faded out may still be a child
    // of the farm and would otherwise be picked up and counted again.
    std::vector<engine::Ref<engine::SceneObject>> followed;
    play(60 * 120, [&] {
        // One amount is followed at a time; the search runs again only once the current one has
        // been let go.
        if (!amount)
            for (engine::Transform* t : farm->transform().children()) {
                engine::Ref<engine::SceneObject> o(&t->object());
                if (o->name != "FloatingMoney" || o->isDestroyed() ||
                    std::any_of(followed.begin(), followed.end(), [&](auto& f) { return f.sameTarget(o); }))
                    continue;
                amount = o;
                followed.push_back(o);
                // Cleared so that the starting height of this new amount is measured and checked
                // too.
                firstHeight.reset();
                ++amounts;
                break;
            }
        if (!amount) return;
        auto* label = amount->findInTree<engine::TextLabel>();
        ASSERT_NE(label, nullptr);
        const float y = label->transform().position().y;
        if (!firstHeight) {
            firstHeight = y;
            // The farmer stands about 2.2 tall, hat included.
            EXPECT_GE(y, farmer->transform().position().y + 2.7f) << "it starts over the farmer's head";
        }
        highest = std::max(highest, y);
        // A nearly faded amount may cross a ground label, so the overlap check stops at an alpha
        // of 0.2.
        if (label->color.w > 0.2f) {
            for (engine::TextLabel* ground : groundLabels())
                EXPECT_FALSE(boxOf(*label).overlaps(boxOf(*ground)))
                    << label->text << " over the ground label " << ground->text << " farmer "
                    << farmer->transform().position().x << "," << farmer->transform().position().z << " at "
                    << label->transform().position().x << "," << label->transform().position().z << " y " << y
                    << " ground " << ground->transform().position().x << ","
                    << ground->transform().position().z << " box " << boxOf(*label).min.y << ".."
                    << boxOf(*label).max.y << " vs " << boxOf(*ground).min.y << ".." << boxOf(*ground).max.y;
        }
        int coins = 0;
        // A flying coin is recognised as an active direct child of the canvas that shares the
        // balance icon's sprite; the icon itself is left out, or its distance of zero would
        // satisfy the arrival check.
        for (engine::Transform* t : canvas.transform().children())
            if (auto* image = t->object().getComponent<engine::Image>();
                image && image->sprite == money.moneyImage->sprite && t->object().isActiveInTree() &&
                &t->object() != &money.moneyImage->object()) {
                ++coins;
                closestCoin =
                    std::min(closestCoin,
                             glm::length(t->object().getComponent<engine::UiRect>()->box().centre() - icon));
            }
        // Counts frames rather than coins: five coins in the air during one frame add one.
        if (coins > 0) ++framesWithCoins;
        // Done last, so the frame in which the amount disappears still goes through the height and
        // coin checks.
        if (label->color.w <= 0.0f) amount.reset(); // faded out: follow the next one
    });
    ASSERT_GT(amounts, 0) << "the autoplay collected money";
    // Must stay an ASSERT ahead of the next check, which dereferences the optional.
    ASSERT_TRUE(firstHeight.has_value());
    EXPECT_GT(highest, *firstHeight + 1.0f) << "the amount rises";
    EXPECT_GT(framesWithCoins, 30) << "coins fly for a while after each credit";
    EXPECT_LT(closestCoin, 40.0f) << "and reach the coin icon";
}

} // namespace
} // namespace farmstead
