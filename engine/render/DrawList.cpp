/*
 * Keeps the list of enabled drawables and gathers their geometry for a frame.
 */
#include "engine/render/DrawList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <algorithm>

namespace gh {

void Drawable::OnEnable() { world().Sub<DrawableRegistry>().Add(*this); }
void Drawable::OnDisable()
{
    if (auto* r = world().GetSubsystem<DrawableRegistry>()) r->Remove(*this);
}

void DrawableRegistry::Add(Drawable& d)
{
    if (std::find(drawables_.begin(), drawables_.end(), &d) == drawables_.end()) drawables_.push_back(&d);
}

void DrawableRegistry::Remove(Drawable& d) { std::erase(drawables_, &d); }

void DrawableRegistry::Collect(DrawList& out) const
{
    // Iterates over a copy, because a CollectDraws that enables or disables a drawable changes
    // drawables_ and would invalidate the loop's iterators.
    auto list = drawables_;
    for (Drawable* d : list)
        if (d->isActiveAndEnabled()) d->CollectDraws(out);
}

} // namespace gh
