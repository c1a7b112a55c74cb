// The OpenGL 3.3 core backend of the renderer. Needs a current context (the window makes one) for its
// whole life.
#pragma once
#include "engine/render/GraphicsDevice.h"
#include <memory>

namespace gh {

// Null with a message when the context lacks what the renderer needs (shaders fail to build).
std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error);

} // namespace gh
