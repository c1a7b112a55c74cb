// The 32 object layers by name ("Default", "Player", "UI" ...). Names come from content/physics.json;
// the physics layer reads that file and fills this table.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gh {

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // Mask with the bits of the named layers set; unknown names are ignored.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    // The physics layer installs a loader that fills the names from <contentDir>/physics.json; every
    // world calls LoadFromContent when it is created, so templates can name layers from the start.
    using ContentLoader = void (*)(const std::string& contentDir);
    static void SetContentLoader(ContentLoader loader);
    static void LoadFromContent(const std::string& contentDir);

private:
    static std::array<std::string, kCount>& Names();
    static ContentLoader& Loader();
};

} // namespace gh
