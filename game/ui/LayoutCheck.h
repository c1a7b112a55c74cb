// What a player would see as a broken screen, found from the live objects: a text that does not fit its
// box, a text that leaves the screen or touches its edge, two texts drawn over each other, a text
// drawn over a button or panel it does not belong to or covered by an opaque disc drawn after it, and a
// button drawn over another button or partly over a panel, and (when asked) a wide empty band across
// the screen between its groups. Tests run it over the real screens in every
// language and screen shape; `gravhand` tools may print it.
#pragma once
#include "engine/core/Math.h"
#include <string>
#include <vector>

namespace gh {
class Camera;
class GameObject;
class World;
}

namespace gh::game {

// A rectangle in the UI camera's world plane.
struct UiRect {
    Vector2 min{0, 0}, max{0, 0};
    bool Overlaps(const UiRect& o, float slack) const
    {
        return min.x < o.max.x - slack && o.min.x < max.x - slack && min.y < o.max.y - slack && o.min.y < max.y - slack;
    }
    bool Contains(const UiRect& o) const { return o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x && o.max.y <= max.y; }
};

struct LayoutCheckOptions {
    int layer = -1;          // the layer checked; -1: the UI layer, by name
    float edgeMargin = 0.2f;  // world units a text keeps from the screen's edges (13 px at 720 wide)
    float overlapSlack = 0.04f;
    float padding = 0.1f;     // room a text keeps inside its own button or pill and from the widget's icons
    // Texts wholly outside the view are left alone: the pages of a pager scrolled away, not yet shown.
    bool skipOutOfView = false;
    // The tallest stretch of the view's height, as a share of it, that may lie empty between the
    // screen's top-most and bottom-most texts and panels; 0: not checked. A screen laid out for 9:16
    // that leaves the room a taller phone adds in one place shows it as a wide empty band.
    float maxEmptyBand = 0;
};

// The rectangle a text's ink takes in world units (its line boxes, grown by the outline).
bool TextInkRect(GameObject& o, UiRect& out);

// Every problem on the screen the UI camera `ui` sees, one line each naming the objects.
std::vector<std::string> LayoutProblems(World& world, const Camera& ui, const LayoutCheckOptions& options = {});

} // namespace gh::game
