// The row of farm buttons: which farms are unlocked, which one is selected, and the
// effect shown when a new farm opens.
#pragma once

#include "core/SaveKeys.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Ui.h"

#include <string>
#include <vector>

namespace farmstead {

// Keeps the state of the farm button row as parallel lists of buttons, farm pictures and lock
// pictures, plus the unlocked and selected indices. GameManager drives it from outside:
// SetSelectedButton follows each accepted farm switch, and SetUnlockedFarmIndex follows a farm
// unlock.
class OfflineMoneyRedDotChecker;

class FarmButtonControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> Farmbuttons;
    std::vector<engine::Ref<engine::Image>> FarmImages;
    std::vector<engine::Ref<engine::Image>> LockImages;
    int unlockedFarmIndex = 0;
    std::string unlockedfarmkey = "keyunlockedfarm";
    // GameManager has its own farmkey with the same default text. The text is the name of the
    // saved entry, so changing only one of the two makes them use different entries.
    std::string farmkey = "keycurrentfarm";
    int selectedKey = 0;
    engine::Ref<engine::Button> currentSelectedFarmButton;
    bool withNewUnlock = false;
    engine::Ref<engine::Button> justUnlockButton;
    engine::Template newUnlockeEffect;
    engine::Ref<OfflineMoneyRedDotChecker> redDotChecker;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;

    void GetFarmIndex();
    int GetUnlockedFarmIndex();
    void SetUnlockedButton(bool isJustUnlock);
    void SetSelectedButton(int index, bool startup);
    void SetUnlockedFarmIndex();

private:
    int readFarmIndex(const IntKey& key);
    engine::SceneObject* marker(const engine::Ref<engine::Button>& button) const;
    void playClip(const engine::Ref<engine::Button>& button, const char* clip);
};

} // namespace farmstead
