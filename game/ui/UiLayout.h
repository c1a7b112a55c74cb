// The arithmetic of screen layout, apart from the components that apply it: where an anchored object
// goes, how the UI camera fits the 720×1280 portrait reference on any screen shape, the letterbox of a
// camera kept at 16:9, and the safe area that notches and home bars leave.
#pragma once
#include "engine/core/Math.h"

namespace gh::game {

// The screen every layout is authored for: portrait 720×1280, seen by an orthographic UI camera of
// size 10 (20 units tall, 11.25 wide).
inline constexpr float kReferenceWidth = 720.0f;
inline constexpr float kReferenceHeight = 1280.0f;
inline constexpr float kReferenceOrthographicSize = 10.0f;

// Offsets of an anchored object from the screen's edges in world units; exactly -1 means "not
// anchored on that side".
struct AnchorOffsets {
    float top = -1, bottom = -1, left = -1, right = -1, verticalCenter = -1;
};

// The object's new world position from the screen's corners taken in the anchoring plane: `top` wins
// over `bottom`, `left` over `right`; `verticalCenter` applies only when neither top nor bottom does.
// The coordinates an offset does not touch keep their value.
Vector3 AnchoredPosition(const Vector3& current, const Vector3& topRight, const Vector3& bottomLeft, const AnchorOffsets& a);

// Normalised viewport rectangle.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
};
// The viewport that keeps a camera at 16:9: bars above and below on screens narrower than 16:9
// (every portrait phone), bars left and right on wider ones.
ViewRect ForceAspectRect(float screenWidth, float screenHeight);

// The UI camera's orthographic size that keeps the whole reference layout visible: a screen taller
// than 9:16 shows the reference width and more height (anchored rows move out to the new edges), a
// wider one (a 3:4 tablet) shows the reference height and more width.
float FitOrthographicSize(float screenWidth, float screenHeight);

// Pixels of the screen's edges covered by a notch, rounded corners or a home bar.
struct SafeInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
    bool any() const { return top > 0 || bottom > 0 || left > 0 || right > 0; }
};
// Reads "top,bottom[,left,right]" in pixels (the GRAVHAND_SAFE_AREA setting, for trying phone shapes on
// a desktop); false for anything else.
bool ParseSafeInsets(const char* text, SafeInsets& out);

} // namespace gh::game
