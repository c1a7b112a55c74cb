// A text drawn in its object's space: the quads of its glyphs in the XY plane (facing -Z, the way
// cameras look), laid out by TextLayout and textured from the world's glyph atlas. World-space UI is
// drawn with it and seen by the UI camera. Sizes are local units: `fontSize` is the em size, so a line
// of text is about 1.36 × fontSize tall with the default Latin font.
#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/text/TextLayout.h"
#include <string>

namespace gh {

class TextRenderer : public Drawable {
public:
    std::string text;
    float fontSize = 1.0f;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    Vector2 boxSize{0, 0};         // centred on the object; 0 width: no wrapping or auto-size
    bool wordWrap = true;
    bool autoSize = false;         // fit the box with a size between the two below
    float autoSizeMin = 0.1f;
    float autoSizeMax = 1.0f;
    float lineSpacing = 1.0f;
    float characterSpacing = 0;    // em
    bool bold = false;
    bool richText = true;          // <color=...> tags
    int sortingOrder = 0;
    bool depthTest = true;         // off: drawn over the scene whatever is in front
    float outlineWidth = 0;        // em; 0: no outline
    Color outlineColor{0, 0, 0, 1};
    Vector2 shadowOffset{0, 0};    // em; (0, 0): no shadow
    Color shadowColor{0, 0, 0, 0.5f};

    // The layout of the current fields (recomputed only when they change).
    const TextLayout& layout();
    // The size the text takes and the font size it is drawn at (after auto-size).
    Vector2 preferredSize() { return layout().size; }
    float renderedFontSize() { return layout().fontSize; }

    void CollectDraws(DrawList& out) override;

private:
    TextSettings Settings() const;
    void BuildMesh(int pixelSize, int outlinePixels);

    struct LayoutKey {
        std::string text;
        TextSettings settings;
        bool valid = false;
    } layoutKey_;
    TextLayout layout_;

    struct MeshKey {
        uint64_t layoutSerial = 0;
        int pixelSize = 0, outlinePixels = 0;
        Color outlineColor{0}, shadowColor{0};
        Vector2 shadowOffset{0};
        const void* atlas = nullptr;
    } meshKey_;
    uint64_t layoutSerial_ = 0;
    std::vector<DrawItem> mesh_; // one item per atlas page and pass, model matrix filled per frame
};

} // namespace gh
