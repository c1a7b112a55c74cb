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

    virtual int32_t getPrice() const { return startPrice + 50 * level; }
    virtual void Upgrade();

protected:
    virtual void Save();
};

} // namespace gh::game
