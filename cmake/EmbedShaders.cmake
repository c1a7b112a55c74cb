# Writes every *.glsl of SHADER_DIR into one C++ source (OUT) as raw string literals, so the shaders
# are edited as files and still ship inside the program.
file(GLOB shader_files "${SHADER_DIR}/*.glsl")
list(SORT shader_files)
set(body "")
foreach(path ${shader_files})
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(FIND "${text}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the text )glsl\" that ends the embedded string; rephrase it")
  endif()
  string(APPEND body "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
set(content "// Made at build time from engine/render/gl/shaders/*.glsl; edit those files, not this one.
#include \"engine/render/gl/ShaderSources.h\"

namespace gh::gl {
namespace {
struct Entry {
    const char* name;
    const char* text;
};
const Entry kShaders[] = {
${body}};
} // namespace

const char* ShaderSource(std::string_view name)
{
    for (const Entry& e : kShaders)
        if (name == e.name) return e.text;
    return nullptr;
}

} // namespace gh::gl
")
# Rewrite only on change, so a touched but unchanged shader does not rebuild the engine.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${content}")
