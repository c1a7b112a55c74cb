// A picture on a rectangle in the object's XY plane, drawn with the shapes and text (a video frame,
// a generated poster): sorted by `sortingOrder` among them, facing a camera that looks along +Z.
#pragma once
#include "engine/render/DrawList.h"
#include <memory>

namespace gh {

class ImageQuad : public Drawable {
public:
    Vector2 size{1, 1};
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool depthTest = false;
    std::shared_ptr<const Image> image; // nothing is drawn while it is empty

    void CollectDraws(DrawList& out) override;
};

} // namespace gh
