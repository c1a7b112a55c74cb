/*
 * Draws frames through one GlRenderer, either to the window's framebuffer or into an off-screen
 * target that is read back as an image. CreateGlBackend runs Init before handing the object out,
 * so the other methods use renderer_ without checking it. Screen and capture drawing share that
 * renderer and differ only in the framebuffer, the size and the last flag given to DrawFrame.
 */
#include "engine/render/GlBackend.h"
#include "engine/platform/DriverAllocations.h"
#include "engine/render/internal/GlRenderer.h"
#include <cstring>

namespace gh {
namespace {

class GlBackend final : public RenderBackend {
public:
    bool Init(std::string& error)
    {
        renderer_ = std::make_unique<gl::GlRenderer>();
        return renderer_->Init(error);
    }

    ~GlBackend() override
    {
        DriverAllocations driver;
        capture_.Release();
        renderer_.reset();
    }

    const char* name() const override { return "opengl"; }

    void Draw(const FrameData& frame) override
    {
        DriverAllocations driver;
        renderer_->DrawFrame(frame, 0, frame.screenWidth, frame.screenHeight, false);
    }

    bool DrawToImage(const FrameData& frame, int width, int height, Image& out, std::string& error) override
    {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
        // Refused before anything is allocated or drawn, so `out` keeps its old contents.
        if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
            error = "capture size " + std::to_string(width) + "x" + std::to_string(height) + " is beyond this GPU's limit of " + std::to_string(maxSize);
            return false;
        }
        DriverAllocations driver;
        capture_.Ensure(width, height);
        renderer_->DrawFrame(frame, capture_.fbo, width, height, true);
        // Bound again for the read, so the pixels come from the capture target whatever DrawFrame
        // left bound.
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
        // OpenGL returns the bottom row first while images here start at the top: with height 3,
        // output row 0 comes from raw row 2.
        for (int y = 0; y < height; ++y) std::memcpy(&out.pixels[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
        // Blending can leave other alpha values in the target; setting every fourth byte makes the
        // picture opaque.
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
        // The pixels were replaced, so a texture made from this image has to be uploaded again.
        ++out.version;
        // Keep memory low when captures are rare: big multiplied captures are let go at once.
        if (size_t(width) * size_t(height) > size_t(frame.screenWidth) * size_t(frame.screenHeight)) capture_.Release();
        return true;
    }

    void Finish() override
    {
        DriverAllocations driver;
        gl::FinishDrawing();
    }

    void SetCountPixels(bool on) override { renderer_->countPixels = on; }
    const PassCounters* passCounters() const override { return renderer_->counters(); }
    void SetKeepUi(bool on) override { renderer_->keepUi = on; }
    const KeptUiCounters* keptUi() const override { return &renderer_->keptUiCounters(); }

private:
    std::unique_ptr<gl::GlRenderer> renderer_;
    gl::Target capture_;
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
