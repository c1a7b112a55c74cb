// A world's text service: its glyph atlas and how many screen pixels a world unit is expected to cover,
// from which texts choose the size their glyphs are rasterised at.
#pragma once
#include "engine/core/Subsystem.h"
#include "engine/render/text/GlyphAtlas.h"

namespace gh {

class World;

class TextSystem : public Subsystem {
public:
    explicit TextSystem(World&) {}
    GlyphAtlas atlas;
    // Screen pixels per world unit at the texts' distance. The default matches the UI camera of a
    // 1280-pixel-tall portrait screen showing 20 units; whoever knows the real cameras may set it.
    float pixelsPerUnit = 64.0f;
};

} // namespace gh
