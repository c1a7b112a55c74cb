/*
 * Keeps a text table as a subsystem of the world and answers lookups by id from it. The table's
 * constructor reads the file under the world's content folder and passes it to the locale manager
 * with the launch and device languages.
 */
#include "game/services/ServiceTexts.h"
#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "game/ui/LocaleManager.h"

namespace gh::game {
namespace {
class ServiceTextTable : public Subsystem {
public:
    explicit ServiceTextTable(World& world)
    {
        std::string path = TextTablePath(world.contentDir());
        std::string text, error;
        if (!ReadTextFile(path, text, error)) Log::Error("[Localization] " + error);
        // An unreadable table still leaves a working manager: texts show their ids.
        locale.init(text, path, LocaleManager::LaunchLanguage(world), LocaleManager::DeviceLanguage(world));
    }
    LocaleManager locale;
};
} // namespace

std::string ServiceText(World& world, const std::string& id) { return world.Sub<ServiceTextTable>().locale.getText(id, false); }

} // namespace gh::game
