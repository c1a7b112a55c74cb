// The 32 object layers by name ("Default", "Player", "UI" ...), one table per world (`world.layers()`).
// Names come from the world's content/physics.json, read by the reader in the world's setup (the
// physics layer's).
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gh {

class Layers {
public:
    static constexpr int kCount = 32;
    // The built-in names, until the content's are loaded.
    Layers();
    // -1 when no layer has this name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // Mask with the bits of the named layers set; unknown names are ignored.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kCount> names_;
};

} // namespace gh
