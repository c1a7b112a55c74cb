/*
 * Owns the GPU side of render targets, shadow maps, meshes and images. Targets and shadow maps are
 * made again when their requested size changes. ResourceCache keeps one entry per mesh id and per
 * image address, rebuilds it when the source's version changes, and holds the source weakly, so it
 * never keeps one alive. Collect frees the entries whose source is gone. These functions bind
 * textures, buffers and framebuffers directly, so callers that track GL state have to allow for
 * that.
 */
#include "engine/render/internal/GlResources.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace gh::gl {

// Does nothing when the size already matches; otherwise the old contents are lost and the new
// framebuffer stays bound, as do its texture and renderbuffer.
void Target::Ensure(int w, int h)
{
    if (fbo && w == width && h == height) return;
    // Has to come before the size is stored, because Release sets width and height to zero.
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, which
    // would leave it incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void Target::Release()
{
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second Release harmless and make the next Ensure build afresh.
    fbo = color = depth = 0;
    width = height = 0;
}

void ShadowMap::Ensure(int texels)
{
    if (texture && size == texels) return;
    Release();
    size = texels;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ClampToFarBorder();
    // Sampling returns the outcome of a depth comparison instead of the depth itself. With
    // GL_LEQUAL, a reference of 0.4 against a stored 0.5 passes and gives 1, while 0.6 gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    DrawNoColour();
}

void ShadowMap::Release()
{
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
    fbo = texture = 0;
    size = 0;
}

ResourceCache::ResourceCache()
{
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

ResourceCache::~ResourceCache()
{
    for (auto& [id, m] : meshes_) Free(m);
    for (auto& [p, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
}

// Leaves owner and version as they are; the zeroed vao is what makes Upload rebuild the entry.
void ResourceCache::Free(GpuMesh& m)
{
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

// Returns the cached entry, rebuilding it if the mesh is new or its version has moved on. Changes
// to a mesh that do not alter its version are not picked up. The pointer leads into the cache and
// is invalid once Collect removes the entry.
GpuMesh* ResourceCache::Upload(const MeshPtr& mesh)
{
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return &g;
    Free(g);
    g.owner = mesh;
    g.version = mesh->version();
    const Mesh& m = *mesh;
    size_t n = m.vertices.size();
    // Outline extrusion needs one normal per position, so the shell stays closed at hard edges.
    std::unordered_map<uint64_t, Vector3> smooth;
    // Rounds each coordinate to a thousandth and packs the three into 21 bits apiece, so 1.2341
    // and 1.2344 both become 1234 and count as one position. Values stay distinct from -1048.576
    // to 1048.575; beyond that they wrap round.
    auto key = [](const Vector3& p) {
        auto q = [](float f) { return uint64_t(int64_t(std::lround(f * 1000.0f)) & 0x1FFFFF); };
        return q(p.x) | (q(p.y) << 21) | (q(p.z) << 42);
    };
    // Adds up the normals of all vertices at one position; the sum is normalised further down. At
    // a cube corner with normals along x, y and z the result is about (0.577, 0.577, 0.577).
    for (size_t i = 0; i < n; ++i) smooth[key(m.vertices[i])] += i < m.normals.size() ? m.normals[i] : Vec3::up;
    std::vector<float> data(n * 16);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * 16];
        Vector3 nn = i < m.normals.size() ? m.normals[i] : Vec3::up;
        Color c = i < m.colors.size() ? m.colors[i] : Color(1.0f);
        Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
        float bone = i < m.boneIndices.size() ? float(std::min<int>(m.boneIndices[i], kMaxBones - 1)) : 0.0f;
        Vector3 s = Normalized(smooth[key(m.vertices[i])]);
        // The order here must agree with the attr calls below: position at 0, normal at 3, colour
        // at 6, uv at 10, bone at 12 and smoothed normal at 13.
        float v[16] = {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y, bone, s.x, s.y, s.z};
        std::memcpy(d, v, sizeof v);
    }
    std::vector<uint32_t> idx;
    idx.reserve(m.triangles.size());
    // An index past the last vertex becomes 0, so the GPU does not read outside the vertex buffer.
    // With 4 vertices, index 7 turns into 0.
    for (uint32_t t : m.triangles) idx.push_back(t < n ? t : 0);
    glGenVertexArrays(1, &g.vao);
    // Bound before the index buffer, so that binding is recorded in this vertex array and drawing
    // needs just the vao.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = 16 * sizeof(float);
    // Offsets are in floats: uv at 10 starts 40 bytes into a 64-byte vertex.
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

// Returns the image's texture, uploading it when it is new or its version changed. `channels`
// reports what the texture really holds, which differs from the image when the fallback is used.
// An upload binds the texture to the active unit; a cache hit binds nothing.
GLuint ResourceCache::Texture(const std::shared_ptr<const Image>& img, int& channels)
{
    channels = img->channels;
    GpuTexture& t = textures_[img.get()];
    // The key is an address, which a new image may take over from a destroyed one. Checking the
    // owner as well keeps an equal version number from serving the old picture.
    if (t.id && t.version == img->version && !t.owner.expired()) {
        channels = t.channels;
        return t.id;
    }
    if (t.owner.expired() && t.id) {
        glDeleteTextures(1, &t.id);
        t.id = 0;
    }
    t.owner = img;
    t.version = img->version;
    t.channels = img->channels;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. At GL's default alignment of 4, a 5-pixel RGB row of 15 bytes would
    // be read as 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool ok = img->width > 0 && img->height > 0 && img->pixels.size() >= size_t(img->width) * size_t(img->height) * size_t(img->channels);
    // An empty image, or one with fewer bytes than its size calls for, becomes a single magenta
    // pixel instead of letting GL read past the data. The channel count is stored too, so later
    // cache hits also report 4.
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

// Meshes and images can be dropped at any time, but their GL objects stay until this runs. The
// loops step forward only when nothing was erased, since erase already returns the next entry.
void ResourceCache::Collect()
{
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            Free(it->second);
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

} // namespace gh::gl
