// Farm buttons: locks, selection, and the marker and effect of a newly opened farm.
#include "core/FarmButtonControl.h"
#include "core/SaveKeys.h"

#include "core/DataManager.h"
#include "core/GameTypes.h"
#include "core/SoundManager.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "engine/Camera.h"
#include "engine/ClipPlayer.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

using engine::Color;

// Keeps a row of farm buttons in step with two saved indexes, the selected farm and the highest
// unlocked one. Creation reads both, paints the locks and then selects the saved farm. Unlocking
// the next farm raises the index, repaints the row and shows a marker, which stays until that farm
// is selected. The button, picture and lock lists are matched by position.
void FarmButtonControl::fields(engine::FieldVisitor& v) {
    v.field("Farmbuttons", Farmbuttons);
    v.field("FarmImages", FarmImages);
    v.field("LockImages", LockImages);
    v.field("unlockedfarmkey", unlockedfarmkey);
    v.field("farmkey", farmkey);
    v.field("newUnlockeEffect", newUnlockeEffect);
    v.field("redDotChecker", redDotChecker);
}

// The indexes must be read first, as both later calls depend on them. The flags keep startup
// quiet: no unlock effect, sound or vibration.
void FarmButtonControl::onCreate() {
    GetFarmIndex();
    SetUnlockedButton(false);
    SetSelectedButton(selectedKey, true);
}

// With three buttons a saved 5 is logged and read as 0, while the stored value is left as it is.
// In a scene without buttons even 0 lands in this branch, but there is nothing to warn about.
int FarmButtonControl::readFarmIndex(const IntKey& key) {
    const int stored = SaveKeys::read(world(), key);
    // The key holds one of the six; a scene may still have fewer farm buttons.
    if (stored >= static_cast<int>(Farmbuttons.size())) {
        if (stored != 0)
            world().log().warning("saved \"" + key.name + "\" = " + std::to_string(stored) +
                                  " is not a farm of this scene; read as 0");
        return 0;
    }
    return stored;
}

void FarmButtonControl::GetFarmIndex() {
    selectedKey = readFarmIndex(SaveKeys::currentFarm(farmkey));
    unlockedFarmIndex = readFarmIndex(SaveKeys::unlockedFarm(unlockedfarmkey));
}

// Reads the store rather than the field; the methods that raise the field write the key as well,
// so the two agree.
int FarmButtonControl::GetUnlockedFarmIndex() {
    return readFarmIndex(SaveKeys::unlockedFarm(unlockedfarmkey));
}

// The marker is found by its place, the button's third child, so reordering the children in
// content would switch a different object.
engine::SceneObject* FarmButtonControl::marker(const engine::Ref<engine::Button>& button) const {
    if (!button) return nullptr;
    engine::Transform* t = button->transform().child(2);
    return t ? &t->object() : nullptr;
}

void FarmButtonControl::playClip(const engine::Ref<engine::Button>& button, const char* clip) {
    if (!button) return;
    if (auto* player = button->getComponent<engine::ClipPlayer>()) player->play(clip);
}

// Repaints every button from unlockedFarmIndex, so that must be set before the call. With an index
// of 2, buttons 0 to 2 are open and the rest are locked.
void FarmButtonControl::SetUnlockedButton(bool isJustUnlock) {
    for (std::size_t i = 0; i < Farmbuttons.size(); ++i) {
        engine::Button* button = Farmbuttons[i].get();
        engine::Image* buttonImage = button ? button->getComponent<engine::Image>() : nullptr;
        engine::Image* picture = i < FarmImages.size() ? FarmImages[i].get() : nullptr;
        engine::Image* lock = i < LockImages.size() ? LockImages[i].get() : nullptr;
        const bool locked = static_cast<int>(i) > unlockedFarmIndex;
        if (button) button->interactable = !locked;
        if (buttonImage) buttonImage->color = locked ? Color(0.5f, 0.5f, 0.5f, 1) : Color(1, 1, 1, 1);
        if (picture) picture->color = locked ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1);
        if (lock) lock->object().setActive(locked);
        if (!locked) {
            // An unlocked farm's idle income runs from the first time it is seen unlocked.
            const TextKey income = SaveKeys::incomekey(static_cast<int>(i));
            // An existing time is kept, because this runs on every repaint and overwriting it
            // would throw away the income time already built up.
            if (SaveKeys::read(world(), income).empty())
                SaveKeys::write(world(), income, DataManager::DateText(world().clock().now()));
        }
    }
    if (!isJustUnlock) return;
    // The check comes before the cast below, which would turn a negative index into a huge one.
    if (unlockedFarmIndex < 0 || unlockedFarmIndex >= static_cast<int>(Farmbuttons.size())) return;
    justUnlockButton = Farmbuttons[static_cast<std::size_t>(unlockedFarmIndex)];
    if (engine::SceneObject* m = marker(justUnlockButton)) m->setActive(true);
    engine::Camera* cam = engine::Camera::main(world());
    if (newUnlockeEffect && cam) {
        const float x = static_cast<float>(world().screen().width / 2);
        const engine::vec3 p = cam->screenToWorld({x, 0, 0});
        if (engine::SceneObject* effect = world().instantiate(newUnlockeEffect)) {
            effect->transform().setPosition({p.x, 4.0f, p.z + 1.0f});
            world().destroy(*effect, 5.0);
        }
    }
}

// An index outside the row is ignored. The choice is held in selectedKey only; this method does
// not write the current farm's key.
void FarmButtonControl::SetSelectedButton(int index, bool startup) {
    if (index < 0 || index >= static_cast<int>(Farmbuttons.size())) return;
    selectedKey = index;
    // A selected farm must count as unlocked. Selecting 3 while 1 is the highest opens 2 as well,
    // since everything up to the index is open.
    if (index > unlockedFarmIndex) {
        unlockedFarmIndex = index;
        SaveKeys::write(world(), SaveKeys::unlockedFarm(unlockedfarmkey), index);
        SetUnlockedButton(false);
    }
    // The old button's clip has to play before the reference is replaced; at startup there is no
    // old button.
    if (currentSelectedFarmButton) playClip(currentSelectedFarmButton, "FarmButtonUnSelectedAni");
    currentSelectedFarmButton = Farmbuttons[static_cast<std::size_t>(selectedKey)];
    if (startup) {
        playClip(currentSelectedFarmButton, "FarmButtonSelectedAniStart");
    } else {
        playClip(currentSelectedFarmButton, "FarmButtonSelectedAni");
        if (SoundManager* s = SoundManager::instance.get()) {
            s->PlayVibration_Light();
            s->PlaybuttonSound();
        }
    }
    // Selecting some other farm leaves the marker showing.
    if (withNewUnlock && selectedKey == unlockedFarmIndex) {
        if (engine::SceneObject* m = marker(justUnlockButton)) m->setActive(false);
        withNewUnlock = false;
        justUnlockButton.reset();
    }
}

void FarmButtonControl::SetUnlockedFarmIndex() {
    // With six buttons the last index is 5, so a call at 4 still unlocks and a call at 5 only
    // warns.
    if (unlockedFarmIndex + 1 >= static_cast<int>(Farmbuttons.size())) {
        world().log().warning("every farm is already unlocked");
        return;
    }
    // The index is raised before the repaint, which uses it to open the button and to pick the one
    // that gets the marker.
    ++unlockedFarmIndex;
    SaveKeys::write(world(), SaveKeys::unlockedFarm(unlockedfarmkey), unlockedFarmIndex);
    withNewUnlock = true;
    SetUnlockedButton(true);
    if (redDotChecker) redDotChecker->FarmUnlocked();
    world().analytics().checkpoint("NewFarmUnlock_" + std::to_string(unlockedFarmIndex));
}

} // namespace farmstead
