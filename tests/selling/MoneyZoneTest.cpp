// The money pile: notes laid in 5 x 5 layers, capacity and overflow, collection at the
// price in force, the alternating flying notes, and payments while the farmer stands in it.
#include "selling/SellingFixture.h"

#include "core/DataManager.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

// Pays notes into a pile through AddMoney() and collects them by placing the farmer on it with
// standAt(). The tests compare the pile's own count, its list of laid notes and the farmer's
// balance, which must agree after a payment or a collection. Notes in flight have left that list
// but are still children of the pile, so liveNotes() counts the children instead.
class Pile : public testing::SellingFarm {
protected:
    int liveNotes() const {
        int n = 0;
        for (engine::Transform* c : pile->transform().children())
            n += c->object().name == "BankNote" && !c->object().isDestroyed();
        return n;
    }
    // The pile's origin is its corner note; 1.3 is two spacings of 0.65, which lands on the middle
    // note of the 5 x 5 layer.
    vec3 pileCentre() const { return pile->transform().position() + vec3(1.3f, 0, 1.3f); }
};

TEST_F(Pile, NotesLieInFiveByFiveLayers) {
    open();
    pile->AddMoney(26, false);
    const vec3 origin = pile->transform().position();
    const float m = 0.65f;
    struct Case {
        int index;
        vec3 offset;
    };
    // Notes run along z first, then x, then up. Index 5 starts the second row at x = 0.65, index
    // 24 closes the layer, and index 25 starts the next one above the origin.
    for (const Case c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, m}}, Case{5, {m, 0, 0}},
                         Case{24, {4 * m, 0, 4 * m}}, Case{25, {0, m, 0}}}) {
        const vec3 at = pile->displayMoneys[static_cast<std::size_t>(c.index)]->transform().position();
        EXPECT_NEAR(glm::length(at - origin - c.offset), 0.0f, 1e-4f) << "note " << c.index + 1;
    }
}

TEST_F(Pile, AnOverflowingPaymentIsCutAndAFullPileTakesNothing) {
    open();
    pile->AddMoney(55, false);
    // 55 + 9 would make 64; the pile stops at 60 and the other 4 notes are lost.
    pile->AddMoney(9, false);
    EXPECT_EQ(pile->numOfMoney, 60);
    EXPECT_EQ(pile->displayMoneys.size(), 60u);
    EXPECT_TRUE(w.find("/Farm/Pile/Full").activeFlag());
    pile->AddMoney(3, false);
    EXPECT_EQ(pile->numOfMoney, 60) << "a payment into a full pile is lost";
}

TEST_F(Pile, APaymentOfNothingBecomesThreeToNineNotes) {
    open();
    for (int i = 0; i < 20; ++i) {
        const int before = pile->numOfMoney;
        pile->AddMoney(0, false);
        const int added = pile->numOfMoney - before;
        EXPECT_GE(added, 3);
        EXPECT_LE(added, 9);
        // Clearing above 40 keeps the count at 49 or less after a payment, so the limit of 60
        // cannot cut an amount and hide what was drawn.
        if (pile->numOfMoney > 40) pile->BeingStealAllMoney();
    }
}

TEST_F(Pile, NotesOfOnePaymentPopInOneAfterAnother) {
    open();
    pile->AddMoney(4, true);
    auto shown = [&] {
        int n = 0;
        for (auto& note : pile->displayMoneys) n += note->activeFlag();
        return n;
    };
    EXPECT_EQ(shown(), 1);
    w.seconds(0.06);
    EXPECT_EQ(shown(), 2);
    w.seconds(0.2);
    EXPECT_EQ(shown(), 4);
}

TEST_F(Pile, CollectingCreditsEverythingAtOnceAtTodaysPrice) {
    open();
    int collected = 0;
    pile->onMoneyCollected.add([&] { ++collected; });
    pile->AddMoney(7, false);
    pile->productPrice = 2.5f; // an upgrade between sale and collection changes what notes are worth
    const float before = money->currentMoney;
    standAt(pileCentre());
    // 7 notes at 2.5 give 17.5, credited before the flying notes have arrived.
    EXPECT_FLOAT_EQ(money->currentMoney, before + 17.5f);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(pile->numOfMoney, 0);
    EXPECT_TRUE(pile->displayMoneys.empty());
    EXPECT_EQ(SoundManager::instance->efxSource->history.back().clip, SoundManager::instance->audio_money);
    w.frames(1);
    EXPECT_EQ(liveNotes(), 3) << "the 2nd, 4th and 6th notes fly, the others vanish";
    w.seconds(3);
    EXPECT_EQ(liveNotes(), 0) << "the flying notes are gone once they reach the farmer";
    // The floating amount over the farmer, for five seconds.
    auto floating = [&] {
        for (engine::Transform* c : farm->transform().children())
            if (auto* label = c->object().findInTree<engine::TextLabel>(true))
                if (label->text == "+" + DataManager::MoneyFormatting(17.5f, true)) return true;
        return false;
    };
    EXPECT_TRUE(floating());
    // Brings the time since collection to just over 5 s; the check before it was made at about 3
    // s.
    w.seconds(2.1);
    EXPECT_FALSE(floating());
}

TEST_F(Pile, AFarmerStandingInThePileCollectsEachPaymentAsItComes) {
    open();
    standAt(pileCentre());
    const float before = money->currentMoney;
    pile->AddMoney(5, true);
    w.frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, before + 5 * 2.5f)
        << "collected on the next stay, notes still popping in";
}

TEST_F(Pile, AFarmerWithoutControlCollectsNothingAndDisagreeingCountersAreLogged) {
    open();
    pile->AddMoney(3, false);
    farm->SetActive(false);
    standAt(pileCentre());
    EXPECT_EQ(pile->numOfMoney, 3);
    // The farmer steps away before control returns. If it returned while he stood in the pile, the
    // three notes could be collected before the counters are made to disagree.
    standAt(vec3(0, 0, -20));
    farm->SetActive(true);
    pile->targetAmount = 1;
    standAt(pileCentre());
    EXPECT_EQ(pile->numOfMoney, 3);
    EXPECT_TRUE(w.log().contains("targetAmount != numOfMoney"));
}

} // namespace
} // namespace farmstead
