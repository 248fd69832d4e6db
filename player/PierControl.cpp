// A boat once chosen stays in use: level 0 later changes nothing.
#include "player/PierControl.h"

#include "player/BoatControl.h"
#include "player/Player.h"

namespace farmstead {

void PierControl::fields(engine::FieldVisitor& v) {
    v.field("Equipments", Equipments);
    v.field("withBoat", withBoat);
}

void PierControl::SetData(int _equipmentLv, Player& _player) {
    equipmentLv = _equipmentLv;
    player = _player;
    if (_equipmentLv < 1) return;
    withBoat = true;
    for (std::size_t j = 0; j < Equipments.size(); ++j) {
        if (!Equipments[j]) continue;
        const bool chosen = static_cast<int>(j) == _equipmentLv - 1;
        Equipments[j]->setActive(chosen);
        if (chosen) currentBoat = Equipments[j];
    }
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
