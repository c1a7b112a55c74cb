#include "engine/core/Layers.h"

namespace gh {

std::array<std::string, Layers::kCount>& Layers::Names()
{
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int Layers::NameToLayer(std::string_view name)
{
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (!n[size_t(i)].empty() && n[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer)
{
    static const std::string empty;
    return layer >= 0 && layer < kCount ? Names()[size_t(layer)] : empty;
}

void Layers::SetName(int layer, std::string name)
{
    if (layer >= 0 && layer < kCount) Names()[size_t(layer)] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

Layers::ContentLoader& Layers::Loader()
{
    static ContentLoader loader = nullptr;
    return loader;
}

void Layers::SetContentLoader(ContentLoader loader) { Loader() = loader; }

void Layers::LoadFromContent(const std::string& contentDir)
{
    if (Loader()) Loader()(contentDir);
}

} // namespace gh
