/*
 * Records each address, then passes it to SDL unless the world is headless; the log gets only the
 * form LoggableAddress gives.
 */
#include "engine/platform/UrlOpener.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/WebRequests.h"
#include <SDL.h>

namespace gh {

UrlOpener::UrlOpener(World& world) : headless_(world.options().headless) {}

bool UrlOpener::Open(const std::string& url)
{
    // Recorded before the attempt, so opened() also lists addresses the system refused.
    opened_.push_back(url);
    if (headless_) {
        Log::Info("open address (headless, not opened): " + LoggableAddress(url));
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Info("the system cannot open " + LoggableAddress(url) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace gh
