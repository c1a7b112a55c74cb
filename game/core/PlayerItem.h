// An upgradable player item (a bomb, a buzz saw): its level is saved under its own id.
#pragma once
#include "engine/core/Component.h"
#include <cstdint>
#include <string>

namespace gh::game {

class PlayerItem : public Component {
public:
    std::string id = "uniqueID";
    int32_t level = 0;
    int32_t startPrice = 200;

    // Never negative and never past the largest coin balance, whatever the content or the save holds.
    virtual int32_t getPrice() const;
    virtual void Upgrade();

    // A copy placed in a level takes the level of the game core's record of the same id (the level
    // templates were copied before the store was read), and gives way to a fresh copy of the record
    // when the record is upgraded (the item panel's change event).
    void JoinCore();
    // The game core's record of this item, if this is not it.
    PlayerItem* CoreRecord() const;

protected:
    virtual void Save();

private:
    void ReplaceByRecord();
};

} // namespace gh::game
