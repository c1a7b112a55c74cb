/*
 * Keeps the layer names in an array indexed by layer number, where an empty string marks a slot
 * without a name. Masks are built by looking each name up in that array.
 */
#include "engine/core/Layers.h"

namespace gh {
Layers::Layers()
{
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const
{
    // Empty slots are skipped, and the lowest index wins when two layers share a name.
    for (int i = 0; i < kCount; ++i)
        if (!names_[size_t(i)].empty() && names_[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return layer >= 0 && layer < kCount ? names_[size_t(layer)] : empty;
}

void Layers::SetName(int layer, std::string name)
{
    if (layer >= 0 && layer < kCount) names_[size_t(layer)] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const
{
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

} // namespace gh
