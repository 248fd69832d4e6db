// A boat once chosen stays in use: level 0 later changes nothing. A level the pier has no
// boat for (an old or edited save) means no boat at all, so the farmer swims rather than
// riding a boat that is not there.
#include "player/PierControl.h"

#include "engine/World.h"
#include "player/BoatControl.h"
#include "player/Player.h"

#include <string>

namespace farmstead {

void PierControl::fields(engine::FieldVisitor& v) {
    v.field("Equipments", Equipments);
    v.field("withBoat", withBoat);
}

void PierControl::SetData(int _equipmentLv, Player& _player) {
    equipmentLv = _equipmentLv;
    player = _player;
    if (_equipmentLv < 1) return;
    const std::size_t chosen = static_cast<std::size_t>(_equipmentLv) - 1;
    const bool exists = chosen < Equipments.size() && Equipments[chosen];
    if (!exists)
        world().log().warning("boat level " + std::to_string(_equipmentLv) + " is not at the pier (" +
                              std::to_string(Equipments.size()) + " boats); the farmer swims");
    // A boat given up while the farmer rides it goes back to the pier, so it is not carried
    // along hidden.
    if (currentBoat && currentBoat.get() != (exists ? Equipments[chosen].get() : nullptr) &&
        currentBoat->transform().parent() == &_player.transform())
        PlayerJumpedOff();
    withBoat = exists;
    currentBoat = exists ? Equipments[chosen] : nullptr;
    for (std::size_t j = 0; j < Equipments.size(); ++j)
        if (Equipments[j]) Equipments[j]->setActive(j == chosen);
}

void PierControl::OnBoard() {
    if (!currentBoat || !player) return;
    currentBoat->transform().setParent(&player->transform(), true);
    if (auto* boat = currentBoat->getComponent<BoatControl>()) boat->HideTool();
}

void PierControl::PlayerJumpedOff() {
    if (!currentBoat) return;
    currentBoat->transform().setParent(&transform(), true);
    if (auto* boat = currentBoat->getComponent<BoatControl>()) boat->ShowTool();
}

} // namespace farmstead
