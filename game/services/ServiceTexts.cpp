#include "game/services/ServiceTexts.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "game/ui/LocaleManager.h"
#include <fstream>
#include <sstream>

namespace gh::game {
namespace {
class ServiceTextTable : public Subsystem {
public:
    explicit ServiceTextTable(World& world)
    {
        std::string path = world.contentDir() + "/text/locale.json";
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        locale.init(ss.str(), path, LocaleManager::LaunchLanguage(world));
    }
    LocaleManager locale;
};
} // namespace

std::string ServiceText(World& world, const std::string& id) { return world.Sub<ServiceTextTable>().locale.getText(id, false); }

} // namespace gh::game
