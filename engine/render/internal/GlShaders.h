// Shader programs of the GL renderer: compiling and linking the embedded sources with a set of
// defines, uniform locations looked up once per name, and the variants the passes ask for by key.
#pragma once
#include "engine/render/internal/GlApi.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gh::gl {

// A linked program; uniform locations are looked up once per name.
class Program {
public:
    explicit Program(GLuint id = 0) : id(id) {}
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    GLuint id = 0;
    GLint operator[](const char* name);

private:
    std::map<std::string, GLint, std::less<>> cache_;
};

// Builds a program from two embedded files ("lit.vert.glsl", "lit.frag.glsl") with the given
// defines ("SKINNED", "POINT_LIGHTS 2"); null with a message when it does not build.
std::unique_ptr<Program> BuildProgram(const char* vertexFile, const char* fragmentFile, const std::vector<std::string>& defines,
                                      std::string& error);

// What a lit draw needs compiled in.
struct LitFeatures {
    bool skinned = false;
    bool unlit = false;
    bool texture = false;
    bool shadows = false;
    bool rim = false;
    bool fog = false;
    int pointLights = 0; // 0 to 8
    uint32_t Key() const;
};

// The programs of one shader pair, one per set of features, built when first asked for.
class VariantCache {
public:
    VariantCache(const char* vertexFile, const char* fragmentFile) : vertex_(vertexFile), fragment_(fragmentFile) {}
    // Null (the message logged once) when the variant does not build; `defines()` is asked only for a
    // variant not built yet.
    template <class F> Program* Get(uint32_t key, F&& defines)
    {
        auto it = programs_.find(key);
        return it != programs_.end() ? it->second.get() : Build(key, defines());
    }
    // Builds now; false with a message when it does not build.
    bool Prepare(uint32_t key, const std::vector<std::string>& defines, std::string& error);
    // Every program built so far.
    template <class F> void ForEach(F&& f)
    {
        for (auto& [k, p] : programs_)
            if (p) f(*p);
    }

private:
    Program* Build(uint32_t key, const std::vector<std::string>& defines);
    const char* vertex_;
    const char* fragment_;
    std::unordered_map<uint32_t, std::unique_ptr<Program>> programs_;
};

std::vector<std::string> DefinesOf(const LitFeatures& f);

} // namespace gh::gl
