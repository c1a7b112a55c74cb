// Starts the GL renderer on a window's context: the world's GraphicsDevice draws into that window.
#pragma once
#include <string>

namespace gh {

class Window;
class World;

// Gives the world the GL renderer and the window's size. False with a message when the renderer
// cannot start.
bool AttachRenderer(Window& window, World& world, std::string& error);

} // namespace gh
