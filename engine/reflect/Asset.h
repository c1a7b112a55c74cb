// A data asset: a named record loaded from content/ (a skin, a theme, a list of levels).
// Assets live as long as their world and are shared by every object that names them.
#pragma once
#include "engine/core/Object.h"
#include <string>

namespace gh {

class Asset : public Object {
public:
    // The name it is loaded by: its path under content/ without ".json", e.g. "skins/skin_fire".
    std::string assetName;
};

} // namespace gh
