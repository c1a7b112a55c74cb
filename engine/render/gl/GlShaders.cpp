/*
 * Turns the built-in shader files into linked GL programs and keeps their variants. BuildProgram
 * assembles each source with its defines, compiles both stages and links them, passing failures
 * back as a message. LitFeatures gives a variant both its key and its defines, and VariantCache
 * stores the outcome under that key, failures included.
 */
#include "engine/render/internal/GlShaders.h"
#include "engine/core/Log.h"
#include "engine/render/gl/ShaderSources.h"

namespace gh::gl {
namespace {

// Returns 0 on failure with the compiler's log in `error`, cut to fit the buffer; the failed
// shader is already deleted. GL copies the source, so the string need not outlive the call.
GLuint Compile(GLenum type, const char* file, const std::string& source, std::string& error)
{
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader ") + file + " does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The files are written in the desktop dialect; their #version line gives way to this GL's preamble,
// which must come first, and the defines follow it.
bool SourceWith(const char* file, const std::vector<std::string>& defines, std::string& out, std::string& error)
{
    const char* text = ShaderSource(file);
    if (!text) {
        error = std::string("shader ") + file + " is not built into the program";
        return false;
    }
    std::string body = text;
    // Matches just at the very start of the file; a #version line with anything before it would
    // stay in, after the preamble.
    if (body.rfind("#version", 0) == 0) {
        size_t eol = body.find('\n');
        body.erase(0, eol == std::string::npos ? body.size() : eol + 1);
    }
    out = ShaderPreamble();
    // A define may carry a value: "POINT_LIGHTS 3" becomes "#define POINT_LIGHTS 3".
    for (const std::string& d : defines) out += "#define " + d + "\n";
    out += body;
    return true;
}

} // namespace

Program::~Program()
{
    if (id) glDeleteProgram(id);
}

// Looks a uniform up once and remembers the answer, including -1 for a name the program lacks. GL
// ignores writes to location -1, so callers can set uniforms that a variant has compiled out.
GLint Program::operator[](const char* name)
{
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    cache_.emplace(name, loc);
    return loc;
}

std::unique_ptr<Program> BuildProgram(const char* vertexFile, const char* fragmentFile, const std::vector<std::string>& defines,
                                      std::string& error)
{
    std::string vs, fs;
    if (!SourceWith(vertexFile, defines, vs, error) || !SourceWith(fragmentFile, defines, fs, error)) return nullptr;
    GLuint v = Compile(GL_VERTEX_SHADER, vertexFile, vs, error);
    if (!v) return nullptr;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentFile, fs, error);
    if (!f) {
        glDeleteShader(v);
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so letting go here leaves nothing
    // to free later, whether or not the link worked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program ") + vertexFile + " + " + fragmentFile + " does not link: " + log;
        glDeleteProgram(p);
        return nullptr;
    }
    return std::make_unique<Program>(p);
}

// Gives each flag its own bit and puts the light count from bit 8 up: skinned with shadows and 3
// lights is 1 + 8 + 768 = 777. A new feature needs a bit here as well as a define in DefinesOf, or
// two different variants would share one program.
uint32_t LitFeatures::Key() const
{
    return uint32_t(skinned) | uint32_t(unlit) << 1 | uint32_t(texture) << 2 | uint32_t(shadows) << 3 | uint32_t(rim) << 4
         | uint32_t(fog) << 5 | uint32_t(pointLights) << 8;
}

std::vector<std::string> DefinesOf(const LitFeatures& f)
{
    std::vector<std::string> d;
    if (f.skinned) d.push_back("SKINNED");
    if (f.unlit) d.push_back("UNLIT");
    if (f.texture) d.push_back("TEXTURE");
    if (f.shadows) d.push_back("SHADOWS");
    if (f.rim) d.push_back("RIM");
    if (f.fog) d.push_back("FOG");
    if (f.pointLights > 0) d.push_back("POINT_LIGHTS " + std::to_string(f.pointLights));
    return d;
}

// Builds the variant unless its key is already known. The defines are not compared, so a key must
// always stand for the same list.
bool VariantCache::Prepare(uint32_t key, const std::vector<std::string>& defines, std::string& error)
{
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        if (it->second) return true;
        error = std::string("shader variant of ") + vertex_ + " did not build before";
        return false;
    }
    auto p = BuildProgram(vertex_, fragment_, defines, error);
    bool ok = p != nullptr;
    // A failed build is stored as null, so the variant is reported as broken from then on instead
    // of being compiled again at each request.
    programs_.emplace(key, std::move(p));
    return ok;
}

Program* VariantCache::Build(uint32_t key, const std::vector<std::string>& defines)
{
    std::string error;
    if (!Prepare(key, defines, error)) Log::Error(error);
    // Prepare has left an entry for this key either way, so the lookup adds nothing; after a
    // failure it yields null, which callers must check.
    return programs_[key].get();
}

} // namespace gh::gl
