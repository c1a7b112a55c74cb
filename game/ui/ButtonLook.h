// How a button looks and answers a press: a rounded face with a soft vertical gradient, a darker lip
// under it that the face sinks onto when touched, a faint drop shadow and a gloss line; a touch squashes
// the button and lets it spring back. A dimmed button (an offer the player cannot take now) is greyed
// and shakes its head instead of springing. Sits beside a SimpleButton and follows its touches.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include <cstdint>
#include <vector>

namespace gh::game {

// Appends a filled rounded rectangle in the XY plane, centred on `center`, coloured from `bottom` to
// `top`, with an outer fringe of `feather` units fading to transparent so edges stay smooth on screen.
void AppendRoundedRect(DrawItem& item, Vector2 center, Vector2 size, float radius, Color top, Color bottom, float z,
                       float feather, int segmentsPerCorner = 8);

// The button palette: one colour per kind of offer.
Color ButtonColor(const char* kind);

class ButtonLook : public Drawable {
public:
    Vector2 size{3.4f, 1.1f};
    float cornerRadius = 0.32f;
    Color color = Rgb(64, 196, 99);   // the face; top and bottom shades come from it
    float lipHeight = 0.12f;
    float shadowAlpha = 0.22f;
    float gloss = 0.16f;
    bool dimmed = false;
    float pressScale = 0.9f;
    int sortingOrder = 0;

    void Start() override;
    void CollectDraws(DrawList& out) override;
    // The touch answer (called through the button's onMouseDown).
    void Press();
    float pressAmount() const { return press_; }

private:
    void BuildMesh();
    Vector3 baseScale_{1.0f};
    float press_ = 0;     // 1 pressed down onto the lip, 0 at rest
    DrawItem mesh_;
    struct Key {
        Vector2 size{0};
        float radius = 0, lip = 0, shadow = 0, gloss = 0, press = -1;
        Color color{0};
        bool dimmed = false;
        bool operator==(const Key&) const = default;
    } key_;
};

} // namespace gh::game
