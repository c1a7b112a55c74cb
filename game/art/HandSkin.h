// A hand skin: how the hand and sleeve look, the id under which ownership is saved, and its place in
// the order skins are earned. Owned when the preferences store holds a key equal to `id`.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Asset.h"
#include "engine/render/Material.h"
#include <cstdint>
#include <string>

namespace gh::game {

class HandSkin : public Asset {
public:
    std::string id = "skin001";
    std::string Title = "NEW HAND";
    int32_t unlockLevel = -1;
    int32_t secondaryUnlockLevel = -1;
    bool locked = true; // in-memory mirror of "not owned"
    Color rayColor{0, 0, 0, 0};
    Ref<Material> handMaterial;
    Ref<Material> sleeveMaterial;
    // Generated looks painted over the materials' colours (game/art/HandSkinArt): "" for a plain
    // colour, else "stripes", "dots", "checker", "zigzag", "glove", "fingerless", "tips" or "split".
    std::string handPattern;
    std::string sleevePattern;
    Color handPatternColor{1, 1, 1, 1};
    Color sleevePatternColor{1, 1, 1, 1};
};

} // namespace gh::game
