// GPU copies of what the frames draw: meshes and images uploaded once per version and let go when
// nobody holds them, render targets, and the shadow map.
#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/internal/GlApi.h"
#include <memory>
#include <unordered_map>

namespace gh::gl {

constexpr int kMaxBones = 32;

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

// A colour and depth-stencil target of some size.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Ensure(int w, int h);
    void Release();
};

// A depth texture that lit draws sample with one filtered comparison; outside it reads as lit.
struct ShadowMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;
    void Ensure(int texels);
    void Release();
};

class ResourceCache {
public:
    ResourceCache();
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The mesh's GPU copy, uploaded again when its version changed.
    GpuMesh* Upload(const MeshPtr& mesh);
    // The image's texture; `channels` says how to read it (1: coverage, else colour).
    GLuint Texture(const std::shared_ptr<const Image>& image, int& channels);
    // A 1x1 white texture, for where a sampler must be bound.
    GLuint white() const { return white_; }
    // Drops GPU copies of meshes and images nobody holds any more.
    void Collect();

private:
    static void Free(GpuMesh& m);
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<const Image*, GpuTexture> textures_;
    GLuint white_ = 0;
};

} // namespace gh::gl
