// The equipment status keys: the farmer's speed and capacity status levels and the
// vehicles' keys, stored and read under their configured names, and the glow shown on the
// farmer when a status level is applied.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"

#include <string>

namespace farmstead {

enum class UpgradeType { Speed, Capacity };

class UpgradeManager : public engine::Component {
public:
    std::string capactiykey = "capactiykey";
    std::string speedKey = "speedKey";
    std::string skateboardKey = "skateboardKey";
    std::string trolleyKey = "trolleyKey";
    std::string liftforkKey = "liftforkKey";
    std::string hrnumerKey = "hrnumerKey";
    std::string hrspeedKey = "hrspeedKey";
    engine::Template upgradeEffect;

    void fields(engine::FieldVisitor& v) override;

    void SetUpgradeStatus(UpgradeType upgradeType, int level, bool needExcute);
    int GetUpgradeStatus(UpgradeType upgradeType, bool needExcute);
    int CheckUpgradeKey(const std::string& key) const;
    void SetUpgradeKey(const std::string& key, int level);
    void ExecuteUpdate(UpgradeType upgradeType, bool isJustUpgrade, int level);
    void AddGlowEffect();

private:
    const std::string& keyOf(UpgradeType upgradeType) const;
};

} // namespace farmstead
