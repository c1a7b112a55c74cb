/*
 * Makes the window's context current before creating the backend that needs it, then gives the
 * backend to the world's GraphicsDevice; a failed creation returns before the world is touched.
 */
#include "engine/render/WindowRenderer.h"
#include "engine/core/World.h"
#include "engine/platform/DriverAllocations.h"
#include "engine/platform/Window.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GraphicsDevice.h"

namespace gh {

bool AttachRenderer(Window& window, World& world, std::string& error)
{
    window.MakeCurrent();
    DriverAllocations driver;
    auto backend = CreateGlBackend(error);
    if (!backend) return false;
    world.Sub<GraphicsDevice>().SetBackend(std::move(backend));
    window.RefreshSize(&world);
    return true;
}

} // namespace gh
