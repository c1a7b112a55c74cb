// A world's text service: the glyph atlas its texts share.
#pragma once
#include "engine/core/Subsystem.h"
#include "engine/render/text/GlyphAtlas.h"

namespace gh {

class World;

class TextSystem : public Subsystem {
public:
    explicit TextSystem(World&) {}
    GlyphAtlas atlas;
};

} // namespace gh
