// The GLSL sources of engine/render/gl/shaders, built into the program (see cmake/EmbedShaders.cmake).
#pragma once
#include <string_view>

namespace gh::gl {

// The text of a shader file by its name ("lit.vert.glsl"); null when no such file was built in.
const char* ShaderSource(std::string_view name);

} // namespace gh::gl
