// Farm configuration: every number comes from a level table at the farm's saved level.
// Growth time has floors beyond the table: one second in play, three in the upgrade menu.
#include "farm/FarmManager.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelTable.h"
#include "core/SoundManager.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/ShopRoom.h"
#include "economy/UpgradeRoom.h"
#include "engine/Camera.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "farm/Production.h"
#include "player/Collected.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"
#include "presentation/AppearScript.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace farmstead {

using engine::vec3;

namespace {

// Growth time falls by its margin beyond the table, never below `floor`; the table's own
// entries are taken as they are.
float growthTime(const std::vector<float>& table, float margin, int lv, float floor) {
    // The margin is held as a positive amount, so it is negated here to make levels past the table
    // shorten the time instead of lengthening it.
    const LevelTable<float> times(table, -margin);
    const float t = times.at(lv);
    // With a floor of 1, a margin-derived 0.6 is raised to 1, while a 0.6 written in the table
    // itself stays 0.6.
    return times.fromMargin(lv) ? std::max(t, floor) : t;
}

} // namespace

// The strings are the keys the visitor sees, so they have to stay in step with the content.
// Levels, the game manager and the camera are left out because onCreate, onFirstFrame and SetData
// fill them at run time.
void FarmManager::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("allFields", allFields);
    v.field("player", player);
    v.field("helper", helper);
    v.field("helper2", helper2);
    v.field("warehouse", warehouse);
    v.field("productOut", productOut);
    v.field("pier", pier);
    v.field("waterOnOffs", waterOnOffs);
    v.field("upgradeRoom", upgradeRoom);
    v.field("shopRoom", shopRoom);
    v.field("equipmentOnOffDetectors", equipmentOnOffDetectors);
    v.field("AddMoneyObj", AddMoneyObj);
    v.field("upgradeEffect_character", upgradeEffect_character);
    v.field("upgradeEffect_production", upgradeEffect_production);
    v.field("upgradeEffect_productOut", upgradeEffect_productOut);
    v.field("PlayerSpeed", PlayerSpeed);
    v.field("MarginLv_Player", MarginLv_Player);
    v.field("HelperSpeed", HelperSpeed);
    v.field("MarginLv_Helper", MarginLv_Helper);
    v.field("RebornTime", RebornTime);
    v.field("MarginLv_GrowthingTime", MarginLv_GrowthingTime);
    v.field("ProductPrice", ProductPrice);
    v.field("MarginLv_ProductPrice", MarginLv_ProductPrice);
    v.field("PlayerCapacity", PlayerCapacity);
    v.field("MarginLv_PlayerCapacity", MarginLv_PlayerCapacity);
    v.field("Helper2Speed", Helper2Speed);
    v.field("MarginLv_Helper2Speed", MarginLv_Helper2Speed);
    v.field("Helper2Capacity", Helper2Capacity);
    v.field("MarginLv_Helper2Capacity", MarginLv_Helper2Capacity);
}

std::string FarmManager::checkContent() const {
    if (!player) return "field 'player': a farm needs its farmer";
    // The seven tables are checked in this order and the first problem found is reported; the
    // later ones surface once it is fixed. An empty string from problem means that table passed.
    for (const std::string& problem : {LevelTable<int>::problem("PlayerSpeed", PlayerSpeed),
                                       LevelTable<float>::problem("HelperSpeed", HelperSpeed),
                                       LevelTable<float>::problem("RebornTime", RebornTime),
                                       LevelTable<float>::problem("ProductPrice", ProductPrice),
                                       LevelTable<int>::problem("PlayerCapacity", PlayerCapacity),
                                       LevelTable<float>::problem("Helper2Speed", Helper2Speed),
                                       LevelTable<int>::problem("Helper2Capacity", Helper2Capacity)})
        if (!problem.empty()) return problem;
    // Entries count from 0, so an empty third slot is reported as entry 2. A farm with no plots at
    // all passes.
    for (std::size_t i = 0; i < allFields.size(); ++i)
        if (!allFields[i]) return "field 'allFields': entry " + std::to_string(i) + " is empty";
    return {};
}

// The equipment level has to be known before SetData, because a fish farm hands it on to the pier
// and the water edges there.
void FarmManager::onCreate() {
    // Without a tagged object the reference stays empty, and SetData then passes null to the
    // plots.
    if (engine::SceneObject* o = world().findByTag("GameManager"))
        gameManager = o->getComponent<GameManager>();
    equipmentLv = shopRoom ? shopRoom->CheckSelectedEquipmentLv(shopRoom->GetKey()) : 0;
    SetData();
    // Level 0 needs no second step: SetData has already given it to the pier of a fish farm.
    // Passing false keeps loading a farm from playing the effect or hiding the boat for a camera
    // tour.
    if (equipmentLv != 0) SetSelectedEquipment(equipmentLv, false);
    if ((productionType == ProductionType::Sheep || productionType == ProductionType::Egg) && player)
        for (auto& detector : equipmentOnOffDetectors)
            if (detector) detector->SetData(*player);
}

void FarmManager::onFirstFrame() {
    if (engine::Camera* cam = engine::Camera::main(world()))
        multipleTargetsCamera = cam->getComponent<MultipleTargetsCamera>();
}

// Without an upgrade room every type reads as level 0, so the tables are read at level 0 and the
// helpers' unlock tests in SetData fail.
int FarmManager::levelOf(FarmUpgradeType type) const {
    return upgradeRoom ? upgradeRoom->CheckUpgradeLv(upgradeRoom->GetKey(type)) : 0;
}

// Works from the cached levels, not from the saved ones, so after a purchase it gives the old
// number until SetData has run. Whole-number tables are widened to float to share one return type.
float FarmManager::GetLvData(FarmUpgradeType upgradeType) const {
    switch (upgradeType) {
    case FarmUpgradeType::Player:
        return static_cast<float>(LevelTable<int>(PlayerSpeed, MarginLv_Player).at(playerSpeedLv));
    case FarmUpgradeType::Helper:
        return LevelTable<float>(HelperSpeed, MarginLv_Helper).at(helperSpeedLv);
    case FarmUpgradeType::GrowthSpeed:
        // This is the time the plots run with, hence the floor of one second; GetGrowthSpeed uses
        // three for the same table.
        return growthTime(RebornTime, MarginLv_GrowthingTime, producitionRebornLv, 1.0f);
    case FarmUpgradeType::ProductPrice:
        return LevelTable<float>(ProductPrice, MarginLv_ProductPrice).at(producitionPriceLv);
    case FarmUpgradeType::PlayerCapacity:
        return static_cast<float>(
            LevelTable<int>(PlayerCapacity, MarginLv_PlayerCapacity).at(playerCapacityLv));
    case FarmUpgradeType::Helper2Speed:
        return LevelTable<float>(Helper2Speed, MarginLv_Helper2Speed).at(helper2SpeedLv);
    case FarmUpgradeType::Helper2Capacity:
        return static_cast<float>(
            LevelTable<int>(Helper2Capacity, MarginLv_Helper2Capacity).at(helper2CapacityLv));
    default:
        // Types without a table, such as the two unlocks, end here.
        return 0.0f;
    }
}

// The level comes from the caller, so a price can be asked for at a level the farm does not have,
// without touching producitionPriceLv.
float FarmManager::GetProductPrice(int productLv) const {
    return LevelTable<float>(ProductPrice, MarginLv_ProductPrice).at(productLv);
}

int FarmManager::GetGrowthSpeed(int productLv) const {
    // The fraction is dropped after the floor is applied: a table entry of 4.8 gives 4 and a
    // margin-derived 2.4 gives 3, but a table entry of 2.4 gives 2.
    return static_cast<int>(std::trunc(growthTime(RebornTime, MarginLv_GrowthingTime, productLv, 3.0f)));
}

namespace {
// Converting a float outside the range of int is undefined, so infinities and NaN become 0 and the
// rest is clamped before the cast. 7.9 gives 7 and -1.5 gives -1.
int truncated(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2.0e9f, 2.0e9f));
}
} // namespace

// Runs in three steps: refresh the cached levels, work out the numbers, hand them out. It is
// called at creation and again after every ExecuteUpgrade, so whatever is added here must bear
// being repeated.
void FarmManager::SetData() {
    // These levels must be stored before the first GetLvData below, which reads them.
    playerSpeedLv = levelOf(FarmUpgradeType::Player);
    helperSpeedLv = levelOf(FarmUpgradeType::Helper);
    producitionRebornLv = levelOf(FarmUpgradeType::GrowthSpeed);
    producitionPriceLv = levelOf(FarmUpgradeType::ProductPrice);
    playerCapacityLv = levelOf(FarmUpgradeType::PlayerCapacity);
    helper2SpeedLv = levelOf(FarmUpgradeType::Helper2Speed);
    helper2CapacityLv = levelOf(FarmUpgradeType::Helper2Capacity);

    const float playerSpeed = GetLvData(FarmUpgradeType::Player);
    const float helperSpeed = GetLvData(FarmUpgradeType::Helper);
    const float rebornTime = GetLvData(FarmUpgradeType::GrowthSpeed);
    const float price = GetLvData(FarmUpgradeType::ProductPrice);
    const float playerCapacity = GetLvData(FarmUpgradeType::PlayerCapacity);
    const float helper2Speed = GetLvData(FarmUpgradeType::Helper2Speed);
    const float helper2Capacity = GetLvData(FarmUpgradeType::Helper2Capacity);

    // The helper is passed on whether or not it is unlocked, and may be null like the game
    // manager. Locked plots get their numbers too.
    for (auto& field : allFields)
        if (field) field->SetData(*this, gameManager.get(), player.get(), helper.get(), rebornTime, price);
    if (player) {
        player->UpdateSpeed(static_cast<float>(truncated(playerSpeed)), playerSpeedLv);
        player->UpdateCapacity(truncated(playerCapacity));
    }
    // A locked helper is left as the scene has it; nothing here switches it off. An unlocked one
    // is set active on every call.
    if (levelOf(FarmUpgradeType::UnlockHelper) > 0 && helper) {
        helper->object().setActive(true);
        helper->UpdateSpeed(helperSpeed, helperSpeedLv);
    }
    // The edges receive the pier as well, or null if the farm has none, so the pier is given its
    // equipment level first.
    if (productionType == ProductionType::Fish && player) {
        if (pier) pier->SetData(equipmentLv, *player);
        for (auto& edge : waterOnOffs)
            if (edge) edge->SetData(equipmentLv, *player, pier.get());
    }
    // The output area gets the same price as the plots, so the two cannot drift apart after an
    // upgrade.
    if (productOut) productOut->SetProductPrice(price);
    if (levelOf(FarmUpgradeType::UnlockHelper2) > 0 && helper2) {
        helper2->object().setActive(true);
        helper2->UpdateSpeed(helper2Speed, helper2SpeedLv);
        helper2->UpdateCapacity(truncated(helper2Capacity));
    }
}

void FarmManager::SetActive(bool _isActive) {
    isActive = _isActive;
    if (player) player->SetActive(_isActive);
}

// The argument is a set of flags, and each one set adds a group of camera targets if its object
// exists. Player with GrowthSpeed, on a farm with two of three plots unlocked, gives two groups:
// the farmer, then both plots.
void FarmManager::ExecuteUpgrade(PendingUpgrade pendingUpgrade) {
    TransformGroups groups;
    if (hasFlag(pendingUpgrade, PendingUpgrade::Player) && player) groups.push_back({player->transform()});
    if (hasFlag(pendingUpgrade, PendingUpgrade::Helper) && helper) groups.push_back({helper->transform()});
    if (hasFlag(pendingUpgrade, PendingUpgrade::GrowthSpeed)) {
        std::vector<engine::Ref<engine::Transform>> plots;
        for (auto& field : allFields)
            if (field && field->isUnlocked) plots.emplace_back(field->transform());
        // The plots share one group, and an empty one is not added, so the tour gets no stop
        // without a target.
        if (!plots.empty()) groups.push_back(std::move(plots));
    }
    if (hasFlag(pendingUpgrade, PendingUpgrade::ProductPrice) && productOut)
        groups.push_back({productOut->transform()});
    if (hasFlag(pendingUpgrade, PendingUpgrade::Helper2) && helper2) groups.push_back({helper2->transform()});
    if (!groups.empty()) startSequence(UpgradeZoom(0.0f, std::move(groups), false));
    // The new numbers apply straight away, without waiting for the tour, and also when there was
    // nothing to show.
    SetData();
}

// The index is kept in equipmentLv so that a later SetData gives the pier this choice again.
void FarmManager::SetSelectedEquipment(int index, bool withEffect) {
    equipmentLv = index;
    if (player) player->SetEquipment(index);
    if (productionType == ProductionType::Fish) {
        if (pier && player) pier->SetData(index, *player);
        if (withEffect && pier && pier->currentBoat) {
            // The boat is hidden for the tour; UpgradeZoomArrive switches it on in its
            // single-object branch.
            pier->currentBoat->setActive(false);
            startSequence(UpgradeZoom(0.0f, {{pier->currentBoat->transform()}}, true));
        }
    } else if (withEffect && player) {
        effectUnder(upgradeEffect_character, player->transform(), vec3(0));
    }
}

// The groups are taken by value because the sequence outlives the call that starts it; a reference
// to the caller's list would dangle after the first wait.
engine::Sequence FarmManager::UpgradeZoom(float delayTime, TransformGroups groups, bool isSignleObj) {
    co_await engine::waitSeconds(delayTime);
    // Second chance for the lookup of onFirstFrame, in case the main camera was not there yet.
    if (!multipleTargetsCamera)
        if (engine::Camera* cam = engine::Camera::main(world()))
            multipleTargetsCamera = cam->getComponent<MultipleTargetsCamera>();
    if (!multipleTargetsCamera) co_return;
    co_await engine::waitFor(startSequence(multipleTargetsCamera->UpgradeZoomTo(
        std::move(groups), engine::Ref<FarmManager>(this), isSignleObj)));
}

// The position is relative to the parent, so the effect moves along with it. The timed destroy
// keeps repeated upgrades from piling up effects, and a failed instantiate is skipped.
void FarmManager::effectUnder(const engine::Template& effect, engine::Transform& parent, vec3 localPosition) {
    engine::SceneObject* e = world().instantiate(effect, &parent);
    if (!e) return;
    e->transform().setLocalPosition(localPosition);
    world().destroy(*e, 5.0);
}

// Picks the effect by comparing the address of the target's transform with those of the farm's own
// objects, so the caller must pass that very transform and not a copy.
void FarmManager::UpgradeZoomArrive(engine::Transform& zoomTransform, bool isSignleObj) {
    if (SoundManager::instance) {
        SoundManager::instance->PlayVibration_Light();
        SoundManager::instance->PlayUpgradeSound();
    }
    if (isSignleObj) {
        engine::SceneObject* boat = pier ? pier->currentBoat.get() : nullptr;
        if (engine::SceneObject* e = world().instantiate(upgradeEffect_character, &transform())) {
            // This effect hangs under the farm and is placed at the boat, or at the zoom target if
            // there is no boat.
            e->transform().setPosition(boat ? boat->transform().position() : zoomTransform.position());
            world().destroy(*e, 5.0);
        }
        if (productionType == ProductionType::Fish && boat) {
            boat->setActive(true);
            AppearScript::giveTo(*boat);
        }
        // Without this return a boat would match none of the comparisons below and set off the
        // effect on the plots.
        return;
    }
    if (player && &zoomTransform == &player->transform()) {
        effectUnder(upgradeEffect_character, zoomTransform, vec3(0));
    } else if (productOut && &zoomTransform == &productOut->transform()) {
        effectUnder(upgradeEffect_productOut, zoomTransform, vec3(0, 0.4f, 0));
    } else if ((helper && &zoomTransform == &helper->transform()) ||
               (helper2 && &zoomTransform == &helper2->transform())) {
        engine::SceneObject& worker = zoomTransform.object();
        // A worker that is already active skips the appearing and just gets the effect.
        if (!worker.activeFlag()) {
            worker.setActive(true);
            AppearScript::giveTo(worker);
        }
        effectUnder(upgradeEffect_character, zoomTransform, vec3(0));
    } else {
        // Any target not recognised above counts as a plot, and one arrival plays the effect on
        // all unlocked plots.
        for (auto& field : allFields)
            if (field && field->isUnlocked)
                effectUnder(upgradeEffect_production, field->transform(), vec3(0));
    }
}

void FarmManager::AddMoneyEffect(float price) {
    engine::SceneObject* text = world().instantiate(AddMoneyObj, &transform());
    if (!text) return;
    // The text starts one unit above the farmer, or above the farm itself without one.
    const vec3 at = player ? player->transform().position() : transform().position();
    text->transform().setPosition(at + vec3(0, 1, 0));
    if (auto* label = text->findInTree<engine::TextLabel>(true))
        label->text = "+" + DataManager::MoneyFormatting(price, true);
    world().destroy(*text, 5.0);
}

// A farm without a warehouse ignores the harvest.
void FarmManager::ReceiveHaverst() {
    if (warehouse) warehouse->ReceiveHarvest();
}

} // namespace farmstead
