#include "engine/render/GlBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/DriverAllocations.h"
#include <epoxy/gl.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace gh {
namespace {

constexpr int kMaxBones = 32;
constexpr int kMaxPointLights = 8;

// ---- shaders ----------------------------------------------------------------------------------

// Directional light, ambient and fog are worked out per vertex: meshes are flat-shaded, so that is
// exact per face and keeps the per-pixel work (what costs most on a software rasteriser) to the
// shadow lookup and point lights.
const char* kLitVS = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aUv;
layout(location=4) in float aBone;
layout(location=5) in vec3 aSmooth;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
// Outline pass: push vertices out along the smoothed normal by this many pixels (0: no push).
uniform float uExtrudePixels;
uniform vec2 uTargetSize;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform bool uHasMain;
uniform vec3 uMainDir;
uniform vec3 uMainColor;
uniform int uFillCount;
uniform vec3 uFillDir[2];
uniform vec3 uFillColor[2];
uniform vec3 uEye;
uniform bool uFog;
uniform vec2 uFogRange;
uniform bool uDoubleSided;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vAmbient; // ambient and fill light
out vec3 vDirect;  // the main light, before shadowing
out float vFog;
void main() {
    #ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = uModel;
#endif
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    mat3 nm = mat3(m);
    vec3 n = normalize(nm * aNormal);
    vNormal = n;
    vColor = aColor;
    vUv = aUv;
    vLightPos = uLightViewProj * w;
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uFillCount; ++i) {
        float d = dot(n, -uFillDir[i]);
        amb += uFillColor[i] * (uDoubleSided ? abs(d) : max(d, 0.0));
    }
    vAmbient = amb;
    float ndl = dot(n, -uMainDir);
    vDirect = uHasMain ? uMainColor * (uDoubleSided ? abs(ndl) : max(ndl, 0.0)) : vec3(0.0);
    vFog = uFog ? clamp((distance(w.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0) : 0.0;
    vec4 clip = uViewProj * w;
    if (uExtrudePixels > 0.0) {
        vec3 sn = normalize(nm * aSmooth);
        vec4 clipN = uViewProj * vec4(w.xyz + sn * 0.01, 1.0);
        vec2 dir = clipN.xy / clipN.w - clip.xy / clip.w;
        float len = length(dir);
        if (len > 1e-6) clip.xy += (dir / len) * (2.0 * uExtrudePixels / uTargetSize) * clip.w;
    }
    gl_Position = clip;
}
)";

const char* kLitFS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vAmbient;
in vec3 vDirect;
in float vFog;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform bool uUnlit;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uMainDir;
uniform float uShadowStrength;
uniform bool uShadows;
uniform bool uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowBias;
uniform vec3 uShadowFadeCenter;
uniform float uShadowDistance;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uSmoothness;
uniform bool uFlatColor; // outline passes: the colour alone
out vec4 fragColor;

float ShadowFactor(vec3 n) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uMainDir), 0.0, 1.0);
    float bias = uShadowBias * (0.002 + 0.004 * slope);
    // Four filtered taps a texel apart: edges stay crisp without stair steps.
    vec2 t = 0.75 / vec2(textureSize(uShadowMap, 0));
    float z = p.z - bias;
    float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), z))
                    + texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), z)));
    // Fade out towards the shadow distance so the edge of the shadowed area never shows as a line.
    float d = distance(vWorld, uShadowFadeCenter);
    float fade = clamp((d - uShadowDistance * 0.85) / (uShadowDistance * 0.15), 0.0, 1.0);
    return mix(s, 1.0, fade);
}

void main() {
    if (uFlatColor) { fragColor = uColor; return; }
    vec4 base = vColor * uColor;
    if (uHasTexture) base *= texture(uTexture, vUv);
    vec3 c;
    if (uUnlit) {
        c = base.rgb;
    } else {
        vec3 light = vAmbient;
        vec3 direct = vDirect;
        if (uShadows && uReceiveShadows && dot(direct, vec3(1.0)) > 0.0) direct *= mix(1.0, ShadowFactor(normalize(vNormal)), uShadowStrength);
        light += direct;
        if (uPointCount > 0 || uSmoothness > 0.0) {
            vec3 n = normalize(vNormal);
            if (!gl_FrontFacing) n = -n;
            for (int i = 0; i < uPointCount; ++i) {
                vec3 d = uPointPosRange[i].xyz - vWorld;
                float dist = length(d);
                float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
                light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
            }
            if (uSmoothness > 0.0) {
                vec3 v = normalize(uEye - vWorld);
                light += pow(1.0 - max(dot(n, v), 0.0), 3.0) * uSmoothness * 0.5;
            }
        }
        c = base.rgb * light;
    }
    // A soft shoulder above 0.8 keeps bright lit faces from washing out to white.
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
    c += uEmission.rgb;
    c = mix(c, uFogColor, vFog);
    fragColor = vec4(c, base.a);
}
)";

const char* kShadowVS = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=4) in float aBone;
uniform mat4 uModel;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
void main() {
    #ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = uModel;
#endif
    gl_Position = uViewProj * m * vec4(aPos, 1.0);
}
)";

const char* kShadowFS = R"(#version 330 core
void main() {}
)";

const char* kSkyVS = R"(#version 330 core
out float vT;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(#version 330 core
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float t = clamp(vT, 0.0, 1.0);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

const char* kUnlitVS = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

const char* kUnlitFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uTexMode; // 0: colour only, 1: coverage, 2: RGBA
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTexMode == 1) c.a *= texture(uTexture, vUv).r;
    else if (uTexMode == 2) c *= texture(uTexture, vUv);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

GLuint Compile(GLenum type, const std::string& source, std::string& error)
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
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Shaders come in two builds: for static meshes and, with SKINNED defined, for bone-driven ones.
// A software rasteriser pays dearly for indexing a uniform array, so static meshes never do.
std::string WithDefine(const char* src, const char* define)
{
    std::string s = src;
    if (!define) return s;
    size_t eol = s.find('\n');
    return s.substr(0, eol + 1) + "#define " + define + "\n" + s.substr(eol + 1);
}

GLuint Link(const std::string& vs, const std::string& fs, std::string& error)
{
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Uniform locations looked up once per name.
class Program {
public:
    GLuint id = 0;
    GLint operator[](const char* name)
    {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        cache_.emplace(name, loc);
        return loc;
    }

private:
    std::map<std::string, GLint, std::less<>> cache_;
};

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    std::weak_ptr<const Image> owner;
    uint64_t version = 0;
    GLuint id = 0;
    int channels = 4;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Ensure(int w, int h)
    {
        if (fbo && w == width && h == height) return;
        Release();
        width = w;
        height = h;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    void Release()
    {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
};

void SetMat(GLint loc, const Matrix4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetVec4(GLint loc, const Vector4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }

class GlBackend final : public RenderBackend {
public:
    bool Init(std::string& error)
    {
        for (int k = 0; k < 2; ++k) {
            const char* def = k ? "SKINNED" : nullptr;
            lit_[k].id = Link(WithDefine(kLitVS, def), kLitFS, error);
            if (!lit_[k].id) return false;
            shadow_[k].id = Link(WithDefine(kShadowVS, def), kShadowFS, error);
            if (!shadow_[k].id) return false;
        }
        sky_.id = Link(kSkyVS, kSkyFS, error);
        if (!sky_.id) return false;
        unlit_.id = Link(kUnlitVS, kUnlitFS, error);
        if (!unlit_.id) return false;
        glGenVertexArrays(1, &emptyVao_);
        glGenVertexArrays(1, &unlitVao_);
        glGenBuffers(1, &unlitVbo_);
        glGenBuffers(1, &unlitIbo_);
        glBindVertexArray(unlitVao_);
        glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, unlitIbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, color)));
        glBindVertexArray(0);
        // A 1x1 white texture stands in where a sampler must be bound.
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return true;
    }

    ~GlBackend() override
    {
        DriverAllocations driver;
        if (lastFrame_) glDeleteSync(lastFrame_);
        for (auto& [id, m] : meshes_) FreeMesh(m);
        for (auto& [p, t] : textures_) glDeleteTextures(1, &t.id);
        scene_.Release();
        capture_.Release();
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        glDeleteTextures(1, &white_);
        glDeleteBuffers(1, &unlitVbo_);
        glDeleteBuffers(1, &unlitIbo_);
        glDeleteVertexArrays(1, &unlitVao_);
        glDeleteVertexArrays(1, &emptyVao_);
        for (GLuint p : {lit_[0].id, lit_[1].id, shadow_[0].id, shadow_[1].id, sky_.id, unlit_.id}) glDeleteProgram(p);
    }

    const char* name() const override { return "opengl"; }

    void Draw(const FrameData& frame) override { DrawFrame(frame, 0, frame.screenWidth, frame.screenHeight); }

    bool DrawToImage(const FrameData& frame, int width, int height, Image& out, std::string& error) override
    {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
        if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
            error = "capture size " + std::to_string(width) + "x" + std::to_string(height) + " is beyond this GPU's limit of " + std::to_string(maxSize);
            return false;
        }
        DriverAllocations driver;
        capture_.Ensure(width, height);
        DrawFrame(frame, capture_.fbo, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, capture_.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        out.width = width;
        out.height = height;
        out.channels = 4;
        out.pixels.resize(raw.size());
        size_t row = size_t(width) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(&out.pixels[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
        ++out.version;
        // Keep memory low when captures are rare: big multiplied captures are let go at once.
        if (size_t(width) * size_t(height) > size_t(frame.screenWidth) * size_t(frame.screenHeight)) capture_.Release();
        return true;
    }

    void Finish() override
    {
        DriverAllocations driver;
        glFinish();
    }

private:
    // ---- resources ----------------------------------------------------------------------------
    void FreeMesh(GpuMesh& m)
    {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    GpuMesh* Upload(const MeshPtr& mesh)
    {
        GpuMesh& g = meshes_[mesh->id()];
        if (g.vao && g.version == mesh->version()) return &g;
        FreeMesh(g);
        g.owner = mesh;
        g.version = mesh->version();
        const Mesh& m = *mesh;
        size_t n = m.vertices.size();
        // Outline extrusion needs one normal per position, so the shell stays closed at hard edges.
        std::unordered_map<uint64_t, Vector3> smooth;
        auto key = [](const Vector3& p) {
            auto q = [](float f) { return uint64_t(int64_t(std::lround(f * 1000.0f)) & 0x1FFFFF); };
            return q(p.x) | (q(p.y) << 21) | (q(p.z) << 42);
        };
        for (size_t i = 0; i < n; ++i) smooth[key(m.vertices[i])] += i < m.normals.size() ? m.normals[i] : Vec3::up;
        std::vector<float> data(n * 16);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * 16];
            Vector3 nn = i < m.normals.size() ? m.normals[i] : Vec3::up;
            Color c = i < m.colors.size() ? m.colors[i] : Color(1.0f);
            Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
            float bone = i < m.boneIndices.size() ? float(std::min<int>(m.boneIndices[i], kMaxBones - 1)) : 0.0f;
            Vector3 s = Normalized(smooth[key(m.vertices[i])]);
            float v[16] = {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y, bone, s.x, s.y, s.z};
            std::memcpy(d, v, sizeof v);
        }
        std::vector<uint32_t> idx;
        idx.reserve(m.triangles.size());
        for (uint32_t t : m.triangles) idx.push_back(t < n ? t : 0);
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        const GLsizei stride = 16 * sizeof(float);
        auto attr = [&](GLuint loc, GLint size, size_t offsetFloats) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetFloats * sizeof(float)));
        };
        attr(0, 3, 0);
        attr(1, 3, 3);
        attr(2, 4, 6);
        attr(3, 2, 10);
        attr(4, 1, 12);
        attr(5, 3, 13);
        glBindVertexArray(0);
        g.indexCount = GLsizei(idx.size());
        return &g;
    }

    GLuint Texture(const std::shared_ptr<const Image>& img, int& channels)
    {
        channels = img->channels;
        GpuTexture& t = textures_[img.get()];
        if (t.id && t.version == img->version && !t.owner.expired()) return t.id;
        if (t.owner.expired() && t.id) {
            glDeleteTextures(1, &t.id);
            t.id = 0;
        }
        t.owner = img;
        t.version = img->version;
        t.channels = img->channels;
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        bool ok = img->width > 0 && img->height > 0 && img->pixels.size() >= size_t(img->width) * size_t(img->height) * size_t(img->channels);
        if (!ok) {
            uint8_t px[4] = {255, 0, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            channels = t.channels = 4;
        } else if (img->channels == 1) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img->width, img->height, 0, GL_RED, GL_UNSIGNED_BYTE, img->pixels.data());
        } else {
            GLenum fmt = img->channels == 3 ? GL_RGB : GL_RGBA;
            glTexImage2D(GL_TEXTURE_2D, 0, img->channels == 3 ? GL_RGB8 : GL_RGBA8, img->width, img->height, 0, fmt, GL_UNSIGNED_BYTE, img->pixels.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t.id;
    }

    // Drops GPU copies of meshes and images nobody holds any more.
    void Collect()
    {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = meshes_.erase(it);
            } else ++it;
        }
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures_.erase(it);
            } else ++it;
        }
    }

    void EnsureShadowMap(int size)
    {
        if (shadowTex_ && shadowSize_ == size) return;
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        shadowSize_ = size;
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    // ---- the frame ----------------------------------------------------------------------------
    static bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

    void DrawFrame(const FrameData& f, GLuint finalFbo, int finalW, int finalH)
    {
        DriverAllocations driver;
        WaitForLastFrame();
        Collect();
        glFrontFace(GL_CW);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        for (auto& m : f.meshes) Upload(m.mesh);
        UploadUnlit(f);

        const CameraView* mainCam = nullptr;
        for (auto& c : f.cameras)
            if (c.main) mainCam = &c;
        shadowsOn_ = false;
        if (f.hasMainLight && f.mainLight.shadows && f.shadowDistance > 0 && mainCam) RenderShadowMap(f, *mainCam);

        float scale = f.renderScale;
        int sceneW = std::max(1, int(std::lround(finalW * scale))), sceneH = std::max(1, int(std::lround(finalH * scale)));
        bool scaled = sceneW != finalW || sceneH != finalH;
        if (scaled) scene_.Ensure(sceneW, sceneH);
        GLuint worldFbo = scaled ? scene_.fbo : finalFbo;
        bool pendingBlit = false;
        // Outline widths and other pixel sizes are given for a 720-pixel-wide screen.
        pixelScale_ = float(finalW) / 720.0f;

        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glViewport(0, 0, finalW, finalH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        for (auto& cam : f.cameras) {
            bool overlay = cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing;
            GLuint fbo = finalFbo;
            int w = finalW, h = finalH;
            if (!overlay && scaled) {
                fbo = worldFbo;
                w = sceneW;
                h = sceneH;
                pendingBlit = true;
            } else if (pendingBlit) {
                Blit(finalFbo, finalW, finalH, sceneW, sceneH);
                pendingBlit = false;
            }
            DrawCamera(f, cam, fbo, w, h);
        }
        if (pendingBlit) Blit(finalFbo, finalW, finalH, sceneW, sceneH);
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    // A driver whose swap does not wait (offscreen, software rasterisers) lets frames of commands, and
    // the memory they hold, pile up as fast as the game submits them: a new frame starts only once the
    // last one is drawn, so at most one frame is ever queued.
    void WaitForLastFrame()
    {
        if (!lastFrame_) return;
        glClientWaitSync(lastFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        glDeleteSync(lastFrame_);
        lastFrame_ = nullptr;
    }

    void Blit(GLuint finalFbo, int finalW, int finalH, int sceneW, int sceneH)
    {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, finalW, finalH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    }

    void RenderShadowMap(const FrameData& f, const CameraView& cam)
    {
        EnsureShadowMap(f.shadowResolution);
        // Bound the part of the main camera's view that gets shadows with a sphere, so the map does not
        // swim as the camera turns; snap it to whole texels so it does not shimmer as the camera moves.
        float nearD = std::max(cam.nearClip, 0.01f), farD = std::min(cam.farClip, f.shadowDistance);
        if (farD <= nearD) return;
        Vector3 center;
        float radius;
        if (cam.orthographic) {
            float a = float(f.screenWidth) / float(std::max(1, f.screenHeight)) * cam.rect.width / std::max(0.01f, cam.rect.height);
            center = cam.position + cam.forward * ((nearD + farD) * 0.5f);
            radius = glm::length(Vector3(cam.orthographicSize * a, cam.orthographicSize, (farD - nearD) * 0.5f));
        } else {
            float a = float(f.screenWidth) / float(std::max(1, f.screenHeight)) * cam.rect.width / std::max(0.01f, cam.rect.height);
            float t = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
            float hf = farD * t, wf = hf * a;
            // Centre on the axis where the near and far corner distances match.
            float farCorner2 = wf * wf + hf * hf;
            float hn = nearD * t, wn = hn * a;
            float nearCorner2 = wn * wn + hn * hn;
            float z = std::clamp((farD * farD + farCorner2 - nearD * nearD - nearCorner2) / (2 * (farD - nearD)), nearD, farD);
            center = cam.position + cam.forward * z;
            radius = std::sqrt(std::max((farD - z) * (farD - z) + farCorner2, (z - nearD) * (z - nearD) + nearCorner2));
        }
        radius = std::max(radius, 0.5f);
        Vector3 dir = Normalized(f.mainLight.direction);
        if (SqrMagnitude(dir) == 0) dir = Vec3::down;
        Vector3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward : Vec3::up;
        const float pullBack = 80.0f; // casters between the light and the view still throw shadows
        Matrix4 view = glm::lookAtRH(Vector3(0.0f), dir, up);
        // Snap the centre in light space.
        float texel = 2 * radius / float(shadowSize_);
        Vector3 lc = Vector3(view * Vector4(center, 1));
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        Matrix4 proj = glm::orthoRH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, -lc.z - radius - pullBack, -lc.z + radius);
        lightViewProj_ = proj * view;
        shadowCenter_ = center;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (Program& p : shadow_) {
            glUseProgram(p.id);
            SetMat(p["uViewProj"], lightViewProj_);
        }
        current_ = 0;
        for (auto& m : f.meshes) {
            if (!m.castShadows || !Visible(m, lightViewProj_)) continue;
            GpuMesh* g = Upload(m.mesh);
            Program& p = shadow_[m.bones.empty() ? 0 : 1];
            Use(p);
            BindModel(p, m);
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowsOn_ = true;
    }

    void Use(Program& p)
    {
        if (current_ == p.id) return;
        glUseProgram(p.id);
        current_ = p.id;
    }
    Program& LitFor(const MeshDraw& m)
    {
        Program& p = lit_[m.bones.empty() ? 0 : 1];
        Use(p);
        return p;
    }

    void BindModel(Program& p, const MeshDraw& m)
    {
        bool skinned = !m.bones.empty();
        if (skinned) {
            GLsizei n = GLsizei(std::min<size_t>(m.bones.size(), kMaxBones));
            glUniformMatrix4fv(p["uBones[0]"], n, GL_FALSE, &m.bones[0][0][0]);
        } else {
            SetMat(p["uModel"], m.model);
        }
    }

    void SetFrameUniforms(const FrameData& f, const CameraView& cam, const Matrix4& viewProj, int w, int h)
    {
        for (Program& p : lit_) SetFrameUniforms(p, f, cam, viewProj, w, h);
        current_ = 0;
    }

    void SetFrameUniforms(Program& p, const FrameData& f, const CameraView& cam, const Matrix4& viewProj, int w, int h)
    {
        glUseProgram(p.id);
        SetMat(p["uViewProj"], viewProj);
        SetMat(p["uLightViewProj"], lightViewProj_);
        glUniform2f(p["uTargetSize"], float(w), float(h));
        glUniform1f(p["uExtrudePixels"], 0.0f);
        glUniform1i(p["uFlatColor"], 0);
        SetVec3(p["uAmbientSky"], Vector3(f.ambientSky) * f.ambientIntensity);
        SetVec3(p["uAmbientGround"], Vector3(f.ambientGround) * f.ambientIntensity);
        glUniform1i(p["uHasMain"], f.hasMainLight ? 1 : 0);
        SetVec3(p["uMainDir"], Normalized(f.mainLight.direction));
        SetVec3(p["uMainColor"], Vector3(f.mainLight.color) * f.mainLight.intensity);
        glUniform1f(p["uShadowStrength"], f.mainLight.shadowStrength);
        glUniform1f(p["uShadowBias"], std::max(0.0f, f.mainLight.shadowBias) * 20.0f);
        glUniform1i(p["uShadows"], shadowsOn_ ? 1 : 0);
        SetVec3(p["uShadowFadeCenter"], cam.position);
        glUniform1f(p["uShadowDistance"], std::max(0.01f, f.shadowDistance));
        glUniform1i(p["uFillCount"], int(f.fillLights.size()));
        for (size_t i = 0; i < f.fillLights.size() && i < 2; ++i) {
            std::string idx = "[" + std::to_string(i) + "]";
            SetVec3(p[("uFillDir" + idx).c_str()], Normalized(f.fillLights[i].direction));
            SetVec3(p[("uFillColor" + idx).c_str()], Vector3(f.fillLights[i].color) * f.fillLights[i].intensity);
        }
        glUniform1i(p["uPointCount"], int(std::min<size_t>(f.pointLights.size(), kMaxPointLights)));
        for (size_t i = 0; i < f.pointLights.size() && i < kMaxPointLights; ++i) {
            std::string idx = "[" + std::to_string(i) + "]";
            auto& pl = f.pointLights[i];
            SetVec4(p[("uPointPosRange" + idx).c_str()], Vector4(pl.position, pl.range));
            SetVec3(p[("uPointColor" + idx).c_str()], Vector3(pl.color) * pl.intensity);
        }
        SetVec3(p["uEye"], cam.position);
        glUniform1i(p["uFog"], f.fog ? 1 : 0);
        SetVec3(p["uFogColor"], Vector3(f.fogColor));
        glUniform2f(p["uFogRange"], f.fogStart, f.fogEnd);
        glUniform1i(p["uTexture"], 0);
        glUniform1i(p["uShadowMap"], 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
        glActiveTexture(GL_TEXTURE0);
    }

    void SetMaterial(Program& p, const MaterialData& m, bool receiveShadows)
    {
        SetVec4(p["uColor"], m.color);
        SetVec4(p["uEmission"], m.emission);
        glUniform1i(p["uUnlit"], m.unlit ? 1 : 0);
        glUniform1f(p["uSmoothness"], m.smoothness);
        glUniform1i(p["uReceiveShadows"], receiveShadows ? 1 : 0);
        glUniform1i(p["uDoubleSided"], m.doubleSided ? 1 : 0);
        if (m.texture) {
            int ch = 4;
            glBindTexture(GL_TEXTURE_2D, Texture(m.texture, ch));
            glUniform1i(p["uHasTexture"], 1);
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
            glUniform1i(p["uHasTexture"], 0);
        }
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    bool Visible(const MeshDraw& m, const Matrix4& viewProj)
    {
        if (!m.bones.empty()) return true;
        Bounds b = m.mesh->bounds.Transformed(m.model);
        // Reject boxes wholly outside one clip plane.
        Vector3 lo = b.min(), hi = b.max();
        int outside[6] = {};
        for (int i = 0; i < 8; ++i) {
            Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            Vector4 c = viewProj * Vector4(p, 1);
            outside[0] += c.x < -c.w;
            outside[1] += c.x > c.w;
            outside[2] += c.y < -c.w;
            outside[3] += c.y > c.w;
            outside[4] += c.z < -c.w;
            outside[5] += c.z > c.w;
        }
        for (int k = 0; k < 6; ++k)
            if (outside[k] == 8) return false;
        return true;
    }

    void DrawMesh(Program& p, const MeshDraw& m)
    {
        GpuMesh* g = Upload(m.mesh);
        BindModel(p, m);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    }

    void DrawCamera(const FrameData& f, const CameraView& cam, GLuint fbo, int w, int h)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        int vx = int(std::lround(std::clamp(cam.rect.x, 0.0f, 1.0f) * w));
        int vy = int(std::lround(std::clamp(cam.rect.y, 0.0f, 1.0f) * h));
        int vw = std::max(1, int(std::lround(std::clamp(cam.rect.width, 0.0f, 1.0f) * w)));
        int vh = std::max(1, int(std::lround(std::clamp(cam.rect.height, 0.0f, 1.0f) * h)));
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glUseProgram(sky_.id);
            SetVec4(sky_["uTop"], f.skyTop);
            SetVec4(sky_["uBottom"], f.skyBottom);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
        }
        // The projection was made for the screen's aspect; the target may differ only by scale.
        Matrix4 viewProj = cam.projection * cam.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        SetFrameUniforms(f, cam, viewProj, vw, vh);

        // Opaque meshes, then outlines around them, then transparent meshes back to front.
        // Opaque ones go nearest first, so hidden pixels fail the depth test before they are shaded.
        std::vector<const MeshDraw*> transparent;
        std::vector<std::pair<float, const MeshDraw*>> opaque;
        std::vector<std::vector<const MeshDraw*>> outlined(f.outlines.size());
        auto depthOf = [&](const MeshDraw* m) {
            Vector3 c = m->bones.empty() ? Vector3(m->model * Vector4(m->mesh->bounds.center, 1)) : Vector3(m->bones[0][3]);
            return glm::dot(c - cam.position, cam.forward);
        };
        for (auto& m : f.meshes) {
            if (!InMask(cam.cullingMask, m.layer) || !Visible(m, viewProj)) continue;
            if (m.outline >= 0) outlined[size_t(m.outline)].push_back(&m);
            if (m.material.transparent()) transparent.push_back(&m);
            else opaque.push_back({depthOf(&m), &m});
        }
        std::stable_sort(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [d, m] : opaque) {
            Program& p = LitFor(*m);
            SetMaterial(p, m->material, m->receiveShadows);
            DrawMesh(p, *m);
        }
        DrawUnlit(f, cam, viewProj, false);
        for (size_t i = 0; i < outlined.size(); ++i)
            if (!outlined[i].empty()) DrawOutline(f.outlines[i], outlined[i]);

        if (!transparent.empty()) {
            std::stable_sort(transparent.begin(), transparent.end(), [&](const MeshDraw* a, const MeshDraw* b) {
                if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
                return depthOf(a) > depthOf(b);
            });
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (const MeshDraw* m : transparent) {
                if (m->material.renderMode == RenderMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                Program& p = LitFor(*m);
                SetMaterial(p, m->material, m->receiveShadows);
                DrawMesh(p, *m);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        DrawUnlit(f, cam, viewProj, true);
        glDisable(GL_SCISSOR_TEST);
    }

    void DrawOutline(const OutlineData& o, const std::vector<const MeshDraw*>& draws)
    {
        float width = o.widthPixels * pixelScale_;
        if (width <= 0) return;
        // Both program builds get the pass's settings; each mesh draws with its own.
        auto set = [&](float extrude, const Color& color, bool flat) {
            for (Program& p : lit_) {
                glUseProgram(p.id);
                glUniform1i(p["uFlatColor"], flat ? 1 : 0);
                glUniform1i(p["uHasTexture"], 0);
                glUniform1f(p["uExtrudePixels"], extrude);
                SetVec4(p["uColor"], color);
            }
            current_ = 0;
        };
        auto drawAll = [&] {
            for (auto* m : draws) DrawMesh(LitFor(*m), *m);
        };
        glDisable(GL_CULL_FACE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        // Mark the object's own pixels, then draw a pushed-out shell everywhere else.
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        bool visibleOnly = o.mode == 1;
        if (visibleOnly) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        set(0.0f, o.color, true);
        drawAll();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        float peak = std::max({o.color.r, o.color.g, o.color.b});
        Color base = peak > 1 ? Color(Vector3(o.color) / peak, o.color.a) : o.color;
        if (peak > 1) {
            // HDR colours: a soft halo whose strength grows with the intensity.
            float glow = std::clamp((peak - 1.0f) / 8.0f, 0.15f, 1.0f);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            for (int ring = 3; ring >= 1; --ring) {
                set(width * (1.0f + 0.9f * float(ring)), Color(Vector3(base), 0.22f * glow), true);
                drawAll();
            }
            glDisable(GL_BLEND);
            base = Color(glm::min(Vector3(base) * 1.15f + Vector3(0.15f), Vector3(1.0f)), o.color.a);
        }
        if (o.color.a < 0.999f) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        set(width, base, true);
        drawAll();
        glDisable(GL_BLEND);
        set(0.0f, Color(1.0f), false);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    struct UnlitRange {
        GLint baseVertex = 0;
        size_t firstIndex = 0;
        GLsizei count = 0;
    };

    void UploadUnlit(const FrameData& f)
    {
        unlitRanges_.clear();
        std::vector<DrawVertex> verts;
        std::vector<uint32_t> idx;
        for (auto& item : f.unlit.items) {
            UnlitRange r;
            r.baseVertex = GLint(verts.size());
            r.firstIndex = idx.size();
            uint32_t n = uint32_t(item.vertices.size());
            for (uint32_t i : item.indices) idx.push_back(i < n ? i : 0);
            r.count = GLsizei(item.indices.size());
            verts.insert(verts.end(), item.vertices.begin(), item.vertices.end());
            unlitRanges_.push_back(r);
        }
        glBindVertexArray(unlitVao_);
        glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(DrawVertex)), verts.empty() ? nullptr : verts.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, unlitIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.empty() ? nullptr : idx.data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
    }

    // Opaque unlit items (blend Opaque) draw with the opaque pass, the rest after transparent meshes.
    void DrawUnlit(const FrameData& f, const CameraView& cam, const Matrix4& viewProj, bool blended)
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < f.unlit.items.size(); ++i) {
            auto& it = f.unlit.items[i];
            if (it.indices.empty() || !InMask(cam.cullingMask, it.layer)) continue;
            if ((it.blend != BlendMode::Opaque) == blended) order.push_back(i);
        }
        if (order.empty()) return;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f.unlit.items[a].sortingOrder < f.unlit.items[b].sortingOrder; });
        glUseProgram(unlit_.id);
        glUniform1i(unlit_["uTexture"], 0);
        glBindVertexArray(unlitVao_);
        glDisable(GL_CULL_FACE);
        for (size_t i : order) {
            auto& it = f.unlit.items[i];
            const UnlitRange& r = unlitRanges_[i];
            SetMat(unlit_["uMVP"], viewProj * it.model);
            if (it.depthTest) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glDepthMask(it.depthWrite || it.blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
            if (it.blend == BlendMode::Opaque) glDisable(GL_BLEND);
            else {
                glEnable(GL_BLEND);
                if (it.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            int mode = 0;
            if (it.texture) {
                int ch = 4;
                glBindTexture(GL_TEXTURE_2D, Texture(it.texture, ch));
                mode = ch == 1 ? 1 : 2;
            } else {
                glBindTexture(GL_TEXTURE_2D, white_);
            }
            glUniform1i(unlit_["uTexMode"], mode);
            glDrawElementsBaseVertex(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(r.firstIndex * sizeof(uint32_t)), r.baseVertex);
        }
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        current_ = 0; // the passes that follow pick their program again
    }

    Program lit_[2], shadow_[2], sky_, unlit_; // [0] static meshes, [1] skinned
    GLuint current_ = 0;
    GLsync lastFrame_ = nullptr;
    GLuint emptyVao_ = 0, unlitVao_ = 0, unlitVbo_ = 0, unlitIbo_ = 0, white_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    bool shadowsOn_ = false;
    Matrix4 lightViewProj_{1.0f};
    Vector3 shadowCenter_{0.0f};
    float pixelScale_ = 1;
    Target scene_, capture_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<const Image*, GpuTexture> textures_;
    std::vector<UnlitRange> unlitRanges_;
};

} // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error)
{
    auto b = std::make_unique<GlBackend>();
    DriverAllocations driver;
    if (!b->Init(error)) return nullptr;
    return b;
}

} // namespace gh
